// Double-double arithmetic: a value carried as the unevaluated sum hi + lo
// of two doubles, good to about 2^-100 relative, for the kernels whose last
// rounding must be the only one that matters.
//
// Nothing here depends on how the hardware rounds an inexact double
// operation, only on it being faithful: the split of a product is by bits,
// not by Veltkamp's constant, and a sum's error is exact for any faithful
// rounding of the sum. So the same code holds under the x87's double
// rounding as under ARM's single one.
#ifndef _TOSK_MATH_PAIR_H
#define _TOSK_MATH_PAIR_H

#include <stddef.h>
#include "fpsqrt.h"
#include "internal.h"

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

// a * b to about 2^-104 relative: the partial products are exact but the
// lowest, and the three largest are summed without error.
inline Pair product(double a, double b)
{
    a = narrow(a);
    b = narrow(b);
    double ah = upperHalf(a), al = a - ah, bh = upperHalf(b), bl = b - bh;
    Pair s = quickSum(ah * bh, ah * bl);
    Pair t = quickSum(s.hi, al * bh);
    return quickSum(t.hi, s.lo + t.lo + al * bl);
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
    Pair square = product(h, h);
    return quickSum(h, ((a.hi - square.hi) - square.lo + a.lo) / (2 * h));
}

// The double nearest hi + lo.
inline double value(Pair a) { return narrow(a.hi + a.lo); }

// The fast paths' rounding test: true, and in r the double nearest a, when
// every value within bound of a rounds to that same normal double, so that
// the exact result does too; false where that is not sure.
inline bool surelyRounded(Pair a, double bound, double &r)
{
    Pair s = quickSum(a.hi, a.lo);
    uint64_t b = bits(s.hi), field = b & uint64_t{0x7ff} << 52;
    // Half the gap to the neighbour on lo's side: 2^-53 of s.hi's power of
    // two, 2^-54 at a power of two where lo points down. The test compares
    // 2^53 (|s.lo| + bound) with that power, or the one below, by their
    // bits: no integer goes back into floating point. None for a subnormal.
    uint64_t power = field;
    if (!(b & fractionOf<double>) && (s.lo < 0) != (s.hi < 0))
        power -= uint64_t{1} << 52;
    if (!field || !(bits((__builtin_fabs(s.lo) + bound) * 0x1p53) < power))
        return false;
    r = s.hi;
    return true;
}

// c[0] + c[1] x + ... + c[N-1] x^(N-1), by Horner's rule in double.
template <size_t N> double polynomial(double x, const double (&c)[N])
{
    double r = c[N - 1];
    for (size_t i = N - 1; i-- > 0;)
        r = r * x + c[i];
    return r;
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
