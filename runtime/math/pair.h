// Double-double arithmetic: a value carried as the unevaluated sum hi + lo
// of two doubles, good to about 2^-100 relative, for the kernels whose last
// rounding must be the only one that matters.
//
// Nothing here depends on how the hardware rounds an inexact double
// operation, only on it being faithful (a neighbour of the exact result on
// either side): a sum's error is exact for any faithful rounding of the
// sum, and so is the split below. So the same code holds under the x87's
// double rounding (to 64 bits, then to 53 where narrow stores) as under
// ARM's single one.
#ifndef _TOSK_MATH_PAIR_H
#define _TOSK_MATH_PAIR_H

#include <stddef.h>
#include "fpsqrt.h"
#include "math/internal.h"

namespace math {

struct Pair {
    double hi, lo;
};

// a + b and its rounding error, exactly, when |a| >= |b| or a is zero. A
// b held wider than double may take part as itself or rounded: the pair is
// then a + b or a + b rounded, either as good as b.
inline Pair quickSum(double a, double b)
{
    a = narrow(a);
    double s = narrow(a + b);
    return {s, b - (s - a)};
}

// a + b and its rounding error, exactly.
inline Pair sum(double a, double b)
{
    return __builtin_fabs(a) >= __builtin_fabs(b) ? quickSum(a, b) : quickSum(b, a);
}

// The upper 26 bits of x's significand: the square of such a number, and
// its product with any double, are exact.
inline double upperHalf(double x) { return fromBits(bits(x) & ~uint64_t{0x7ffffff}); }

// x = hi + lo exactly, hi of at most 26 bits and lo of at most 27, or 28
// where hi has 25: every product of one's hi with the other's hi or lo is
// exact. Veltkamp's split, which stays in floating point (on the x87 the
// bits of a double written as two halves and read back whole stall the
// pipeline). Take x in [1, 2): c = (2^27 + 1) x and d = c - x are at least
// 2^27, so both are multiples of 2^-25 (2^-24 from 2^28 on) however they
// round, and hi = c - d is one in [1 - 2^-24, 2], exact; lo = x - hi is
// below an ulp of d, 2^-25 (2^-24 when d is past 2^28, where hi is a
// multiple of 2^-24), and a multiple of 2^-52. Beyond 2^995, where c would
// overflow, and on ARM, where a double moves to the integer registers whole
// and cutting its bits costs less than the four operations, the bits are
// cut instead (i386 moves them in halves, each way).
struct Split {
    double hi, lo;
};

[[gnu::always_inline]] inline Split split(double x)
{
    x = narrow(x);
    if (bitsAreCheap || !(__builtin_fabs(x) < 0x1p995)) {
        double h = upperHalf(x);
        return {h, x - h};
    }
    double c = narrow(x * 0x1.0000002p27);
    double h = c - narrow(c - x);
    return {h, x - h};
}

// a * b to about 2^-104 relative: the partial products are exact but the
// lowest, and the three largest are summed without error.
[[gnu::always_inline]] inline Pair product(Split a, Split b)
{
    Pair s = quickSum(a.hi * b.hi, a.hi * b.lo);
    Pair t = quickSum(s.hi, a.lo * b.hi);
    return quickSum(t.hi, s.lo + t.lo + a.lo * b.lo);
}

[[gnu::always_inline]] inline Pair product(double a, double b) { return product(split(a), split(b)); }

// a^2, from one split: the two middle partial products are one.
[[gnu::always_inline]] inline Pair square(double a)
{
    Split s = split(a);
    Pair h = quickSum(s.hi * s.hi, 2 * s.hi * s.lo);
    return quickSum(h.hi, h.lo + s.lo * s.lo);
}

inline Pair operator-(Pair a) { return {-a.hi, -a.lo}; }

inline Pair operator+(Pair a, Pair b)
{
    Pair s = sum(a.hi, b.hi);
    return quickSum(s.hi, s.lo + a.lo + b.lo);
}

inline Pair operator+(Pair a, double b)
{
    Pair s = sum(a.hi, b);
    return quickSum(s.hi, s.lo + a.lo);
}

inline Pair operator-(Pair a, Pair b) { return a + -b; }
inline Pair operator-(Pair a, double b) { return a + -b; }
inline Pair operator-(double a, Pair b) { return -b + a; }

inline Pair operator*(Pair a, Pair b)
{
    Pair p = product(a.hi, b.hi);
    return quickSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline Pair operator*(Pair a, double b)
{
    Pair p = product(a.hi, b);
    return quickSum(p.hi, p.lo + a.lo * b);
}

inline Pair square(Pair a) { return a * a; }

inline Pair operator/(Pair a, Pair b)
{
    double q = narrow(a.hi / b.hi);
    Pair r = a - b * q;
    return quickSum(q, r.hi / b.hi);
}

// The square root of a nonnegative a: the root of a.hi and one Newton step.
inline Pair squareRoot(Pair a)
{
    double h = fpu::squareRoot(a.hi);
    if (h == 0)
        return {0, 0};
    Pair hh = square(h);
    return quickSum(h, ((a.hi - hh.hi) - hh.lo + a.lo) / (2 * h));
}

// The double nearest hi + lo. Where double operations round once that is
// their sum. The x87 rounds the sum to 64 bits and then, storing it, to 53,
// and a sum within 2^-12 ulp of a point halfway between two doubles can end
// on the wrong one of them. So there the excess of hi + lo over the stored sum
// r decides, against half the gap to r's neighbour on its side: as lo
// against that half less hi - r, every term exact (r is within an ulp or two
// of hi, and the gaps are powers of two beside r's ulp).
inline double value(Pair a)
{
    double r = narrow(a.hi + a.lo);
    if constexpr (FLT_EVAL_METHOD != 0) {
        if (r == 0 || !__builtin_isfinite(r))
            return r;
        uint64_t b = bits(r);
        double above = fromBits(r > 0 ? b + 1 : b - 1), below = fromBits(r > 0 ? b - 1 : b + 1);
        double d = a.hi - r, over = (above - r) * 0.5 - d, under = (below - r) * 0.5 - d;
        bool odd = b & 1;
        if (a.lo > over || (a.lo == over && odd))
            return above;
        if (a.lo < under || (a.lo == under && odd))
            return below;
    }
    return r;
}

// The fast paths' rounding test: true, and in r the double nearest a, when
// every value within bound of a rounds to that same normal double, so that
// the exact result does too; false where that is not sure.
inline bool surelyRounded(Pair a, double bound, double &r)
{
    Pair s = quickSum(a.hi, a.lo);
    uint64_t b = bits(s.hi);
    // Half the gap to the neighbour on lo's side: 2^-53 of s.hi's power of
    // two, 2^-54 at a power of two where lo points down. The test compares
    // |s.lo| + bound with that half gap by the upper words of their bits
    // (the half gap's lower word is 0), the half gap's made from the
    // power's field: no integer goes back into floating point. None below
    // about 2^-969, where the half gap would not be normal.
    constexpr uint32_t halfGap = 53 << 20;
    uint32_t power = static_cast<uint32_t>(b >> 32) & 0x7ff00000;
    if (!(b & fractionOf<double>) && (s.lo < 0) != (s.hi < 0))
        power -= 1 << 20;
    if (power <= halfGap || !(static_cast<uint32_t>(bits(__builtin_fabs(s.lo) + bound) >> 32) < power - halfGap))
        return false;
    r = s.hi;
    return true;
}

// r x^I + c[I-1] x^(I-1) + ... + c[0], by Horner's rule in double, one
// step a term: written out, as the compiler keeps a loop over a few terms.
template <size_t I, size_t N> [[gnu::always_inline]] inline double horner(double x, const double (&c)[N], double r)
{
    if constexpr (I == 0)
        return r;
    else
        return horner<I - 1>(x, c, r * x + c[I - 1]);
}

// c[0] + c[1] x + ... + c[N-1] x^(N-1).
template <size_t N> [[gnu::always_inline]] inline double polynomial(double x, const double (&c)[N])
{
    return horner<N - 1>(x, c, c[N - 1]);
}

// The same for a polynomial whose leading coefficients head[0..H) carry
// more bits than a double: those steps run in double-double, the rest (the
// small terms) in double.
template <size_t H, size_t N> Pair polynomial(Pair x, const Pair (&head)[H], const double (&tail)[N])
{
    Pair r = {polynomial(x.hi, tail), 0};
    for (size_t i = H; i-- > 0;)
        r = head[i] + x * r;
    return r;
}

}  // namespace math

#endif
