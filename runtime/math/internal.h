// What the <math.h> functions share: the fields of float and double, exact
// scaling by powers of two, the error conventions of math.h, and the one
// rule for excess precision.
#ifndef _TOSK_MATH_INTERNAL_H
#define _TOSK_MATH_INTERNAL_H

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdint.h>

namespace math {

// The binary formats, for the functions written once for both.
template <typename F> struct Format;

template <> struct Format<double> {
    typedef uint64_t Bits;
    static constexpr int fractionBits = 52;
    static constexpr int bias = 1023;
};

template <> struct Format<float> {
    typedef uint32_t Bits;
    static constexpr int fractionBits = 23;
    static constexpr int bias = 127;
};

template <typename F> using Bits = typename Format<F>::Bits;
template <typename F> constexpr Bits<F> signOf = Bits<F>{1} << (sizeof(F) * 8 - 1);
template <typename F> constexpr Bits<F> fractionOf = (Bits<F>{1} << Format<F>::fractionBits) - 1;
template <typename F> constexpr int maxField = 2 * Format<F>::bias + 1;

inline uint32_t bits(float x) { return __builtin_bit_cast(uint32_t, x); }
template <typename F> F fromBits(Bits<F> b) { return __builtin_bit_cast(F, b); }

#ifdef __SSE2_MATH__
// On i386 a 64-bit integer lives in two registers, and the compiler moves
// a double's bits between them and an SSE2 register through memory: for a
// double made of two halves, two narrow stores that the wide load cannot
// take from the store buffer, a stall of a dozen cycles. The halves move
// through the SSE2 register's 32-bit lanes instead.
typedef int Words __attribute__((vector_size(16)));
typedef double Doubles __attribute__((vector_size(16)));

inline uint64_t bits(double x)
{
    Words w = reinterpret_cast<Words>(Doubles{x, 0});
    return static_cast<uint32_t>(w[0]) | static_cast<uint64_t>(static_cast<uint32_t>(w[1])) << 32;
}

template <> inline double fromBits<double>(uint64_t b)
{
    Words w = {static_cast<int>(b), static_cast<int>(b >> 32), 0, 0};
    return reinterpret_cast<Doubles>(w)[0];
}
#else
inline uint64_t bits(double x) { return __builtin_bit_cast(uint64_t, x); }
#endif

inline double fromBits(uint64_t b) { return fromBits<double>(b); }

// On ARM a double moves to the integer registers in one instruction, and a
// floating-point comparison costs more than a few integer ones (it moves
// its flags to the processor's too): there the tests of a range below
// compare bits. On i386 the bits cost more than the comparison.
#ifdef __arm__
constexpr bool bitsAreCheap = true;
#else
constexpr bool bitsAreCheap = false;
#endif

inline double magnitude(double x) { return __builtin_fabs(x); }
inline float magnitude(float x) { return __builtin_fabsf(x); }

// |x| < limit, for a positive limit; false for a NaN. The bits of
// nonnegative values order as the values do, a NaN's above all.
template <typename F> bool magnitudeBelow(F x, F limit)
{
    if constexpr (bitsAreCheap)
        return (bits(x) & ~signOf<F>) < bits(limit);
    else
        return magnitude(x) < limit;
}

// |a| < |b|, where neither is a NaN (with one either answer comes).
template <typename F> bool smaller(F a, F b)
{
    if constexpr (bitsAreCheap)
        return (bits(a) & ~signOf<F>) < (bits(b) & ~signOf<F>);
    else
        return magnitude(a) < magnitude(b);
}

// least <= |x| < limit, for 0 < least < limit; false for a NaN.
template <typename F> bool magnitudeWithin(F x, F least, F limit)
{
    if constexpr (bitsAreCheap)
        return (bits(x) & ~signOf<F>) - bits(least) < bits(limit) - bits(least);
    else
        return magnitude(x) >= least && magnitude(x) < limit;
}

// x < 0, for a number other than a zero; a zero may answer either way
// (its sign bit, on ARM).
inline bool belowZero(double x)
{
    if constexpr (bitsAreCheap)
        return bits(x) >> 63;
    else
        return x < 0;
}

// least <= x <= most, for 0 < least <= most; false for a NaN (negative
// values' bits lie above every positive value's).
template <typename F> bool within(F x, F least, F most)
{
    if constexpr (bitsAreCheap)
        return bits(x) - bits(least) <= bits(most) - bits(least);
    else
        return x >= least && x <= most;
}

// The biased exponent field: 0 for zeros and subnormals, maxField for
// infinities and NaNs.
template <typename F> int exponentField(F x)
{
    return static_cast<int>(bits(x) >> Format<F>::fractionBits) & maxField<F>;
}

// A finite nonzero value as significand * 2^exponent, the significand
// normalised to fractionBits + 1 bits even for a subnormal value.
struct Parts {
    bool negative;
    int exponent;
    uint64_t significand;
};

template <typename F> Parts decompose(F x)
{
    constexpr int p = Format<F>::fractionBits;
    Bits<F> b = bits(x);
    int field = exponentField(x);
    uint64_t m = b & fractionOf<F>;
    int e = field - Format<F>::bias - p;
    if (field)
        m |= uint64_t{1} << p;
    else
        for (e++; !(m >> p); e--)
            m <<= 1;
    return {(b & signOf<F>) != 0, e, m};
}

// m * 2^e, for m below 2^(fractionBits + 1): exact where that is
// representable, an infinity above the range, and rounded to nearest, ties
// to even, below the normal range.
template <typename F> F compose(bool negative, uint64_t m, long e)
{
    constexpr int p = Format<F>::fractionBits;
    constexpr long minExponent = 1 - Format<F>::bias - p;  // of a subnormal's last bit
    Bits<F> sign = negative ? signOf<F> : 0;
    if (!m)
        return fromBits<F>(sign);
    for (; !(m >> p); e--)
        m <<= 1;
    if (e > Format<F>::bias - p)
        return fromBits<F>(sign | static_cast<Bits<F>>(maxField<F>) << p);
    if (e < minExponent) {
        long shift = minExponent - e;
        if (shift > p + 2)
            return fromBits<F>(sign);
        uint64_t rest = m & ((uint64_t{1} << shift) - 1), half = uint64_t{1} << (shift - 1);
        m >>= shift;
        if (rest > half || (rest == half && (m & 1)))
            m++;  // a carry into the exponent field makes the smallest normal number
        return fromBits<F>(sign | static_cast<Bits<F>>(m));
    }
    Bits<F> field = static_cast<Bits<F>>(e - minExponent + 1);
    return fromBits<F>(sign | field << p | (static_cast<Bits<F>>(m) & fractionOf<F>));
}

// Where the compiler evaluates double expressions in a wider format (the
// x87, FLT_EVAL_METHOD 2) a value is rounded to double only when it is
// stored, and not predictably. narrow stores it: every step that needs a
// value to be exactly a double (an error-free sum, a split, a result) goes
// through it. Elsewhere it is nothing.
inline double narrow(double x)
{
    if constexpr (FLT_EVAL_METHOD != 0)
        __asm__("" : "+m"(x));
    return x;
}

// x rounded to the nearest integer, for |x| < 2^31: adding 1.5 2^52 leaves
// it in the sum's last bits.
struct Nearest {
    double value;
    int integer;
};

inline Nearest nearest(double x)
{
    constexpr double shifter = 0x1.8p52;
    double t = narrow(x + shifter);
    return {t - shifter, static_cast<int32_t>(static_cast<uint32_t>(bits(t)))};
}

// 2^k for -1022 <= k <= 1023.
inline double twoTo(int k) { return fromBits(static_cast<uint64_t>(k + Format<double>::bias) << 52); }

// x * 2^k for any k, in at most three multiplications of which only the
// last can round: exact where the result is a normal number, rounded once
// below. (Far from 1 an x can pass the range on the way: the results here
// are near 1 times 2^k, or x is subnormal and k large.)
inline double scale(double x, int k)
{
    if (k > 1023) {
        x *= twoTo(1023);
        k = k - 1023 > 1023 ? 1023 : k - 1023;
    } else if (k < -1022) {
        x *= twoTo((k < -1222 ? -1222 : k) + 200);
        k = -200;
    }
    return narrow(x * twoTo(k));
}

// x * 2^k in two exact steps, where x 2^(k/2) and the result are normal.
inline double scaleExactly(double x, int k) { return x * twoTo(k / 2) * twoTo(k - k / 2); }

// A domain error: the NaN of the processor's own invalid operation (on the
// x87 negative, on ARM positive), as a program of the machine's C library
// gets it, and with the invalid flag raised.
inline double domainError()
{
    errno = EDOM;
    double zero = 0;
    __asm__("" : "+m"(zero));  // no folding: the hardware divides
    return zero / zero;
}

// A pole error: the exact result is an infinity.
inline double poleError(bool negative)
{
    errno = ERANGE;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

// r is the result for an exact value that is finite and not zero: an
// infinity (overflow), or a result below the normal range (underflow), is
// a range error.
template <typename F> F ranged(F r)
{
    constexpr F smallest = sizeof(F) == sizeof(float) ? FLT_MIN : DBL_MIN;
    if (__builtin_isinf(r) || __builtin_fabs(r) < smallest)
        errno = ERANGE;
    return r;
}

// The float result of a double computation r whose own range errors were
// reported: only the range of float is left to judge. A nonzero r stands
// for a nonzero exact result.
inline float single(double r)
{
    float f = static_cast<float>(r);
    if (r != 0 && !__builtin_isinf(r))
        ranged(f);
    return f;
}

// The float fast paths' rounding test: true, and in r the float nearest
// d, when no midpoint between two floats lies within slack units of d's
// last bit, so that every value that close rounds to r as well. The
// callers keep r normal.
inline bool surelySingle(double d, uint32_t slack, float &r)
{
    constexpr uint32_t below = (uint32_t{1} << 29) - 1, midpoint = uint32_t{1} << 28;  // the 29 bits below float's
    uint32_t rest = static_cast<uint32_t>(bits(d)) & below;
    if (rest - (midpoint - slack) <= 2 * slack)
        return false;
    r = static_cast<float>(d);
    return true;
}

}  // namespace math

#endif
