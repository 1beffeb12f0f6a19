// The remainder of x by y on the significands, exactly: the core of fmod,
// remainder and remquo.
#ifndef _TOSK_MATH_REMAINDER_H
#define _TOSK_MATH_REMAINDER_H

#include "math/internal.h"

namespace math {

// x - n * y, with n the integer quotient x / y truncated (fmod) or rounded
// to nearest, ties to even (remainder). *quotient gets n's sign and its low
// 31 bits.
template <typename F> F remainderOf(F x, F y, bool nearest, int *quotient)
{
    *quotient = 0;
    if (isnan(x) || isnan(y))
        return x + y;
    if (isinf(x) || y == 0)
        return static_cast<F>(domainError());
    if (isinf(y) || x == 0)
        return x;

    Parts a = decompose(x), b = decompose(y);
    // |x| = n * |y| + r, 0 <= r < |y|, r in units of b's last bit; n modulo 2^32.
    uint64_t r = a.significand;
    uint32_t n = 0;
    int e = a.exponent;
    if (e < b.exponent) {
        r = 0;  // |x| < |y|: n = 0, r = |x|, kept as a double-width compare below
    } else {
        n = static_cast<uint32_t>(r / b.significand);
        r %= b.significand;
        // Bring down the exponent difference a few bits at a time: r is below
        // the significand's 2^53 (2^24), so r << step stays below 2^64.
        constexpr int step = Format<F>::fractionBits > 32 ? 63 - Format<F>::fractionBits : 31;
        for (int d = e - b.exponent; d > 0;) {
            int s = d < step ? d : step;
            r <<= s;
            uint64_t q = r / b.significand;
            r -= q * b.significand;
            n = (n << s) + static_cast<uint32_t>(q);
            d -= s;
        }
    }
    bool negative = a.negative;
    F result;
    if (e < b.exponent) {
        F ax = __builtin_fabs(x), ay = __builtin_fabs(y);
        result = ax;
        // |x| >= |y| / 2 exactly when |x| >= |y| - |x|, which is exact then.
        if (nearest && ax > ay - ax) {
            result = ay - ax;
            negative = !negative;
            n = 1;
        }
    } else {
        if (nearest && (2 * r > b.significand || (2 * r == b.significand && (n & 1)))) {
            r = b.significand - r;
            negative = !negative;
            n++;
        }
        result = compose<F>(false, r, b.exponent);
    }
    int low = static_cast<int>(n & 0x7fffffff);
    *quotient = a.negative != b.negative ? -low : low;
    return negative ? -result : result;
}

// fmod's fast path, in integers but for one division: false unless y is
// a normal number of at least 2^-970 (so that every remainder's unit is a
// normal power of two) and x is finite with an exponent at most 10 above
// y's. Then |x| = n 2^u and |y| = m 2^u for integers n < 2^63 and m < 2^53,
// and their quotient in floating point, below 2^11, lies within 2^-42 of
// n/m and no further than the next integer: its integer part q is the
// truncated quotient or one more, n - q m the remainder or less by m.
inline bool quickTruncatedRemainder(double x, double y, double &result)
{
    constexpr uint64_t implicit = uint64_t{1} << 52;
    uint64_t ax = bits(x) & ~signOf<double>, ay = bits(y) & ~signOf<double>;
    int ex = static_cast<int>(ax >> 52), ey = static_cast<int>(ay >> 52);
    if (ey < 53 || ey == maxField<double>)
        return false;
    if (ax < ay) {  // |x| < |y|: x itself
        result = x;
        return true;
    }
    int d = ex - ey;
    if (d > 10 || ex == maxField<double>)
        return false;
    uint64_t n = ((ax & fractionOf<double>) | implicit) << d, m = (ay & fractionOf<double>) | implicit;
    uint32_t q = static_cast<uint32_t>(fromBits(ax) / fromBits(ay));
    uint64_t r = n - q * m;
    if (static_cast<int64_t>(r) < 0)
        r += m;
    // r < 2^53 in two exact halves, times the unit 2^(ey - 1075), which is
    // normal, as the product is unless r is 0; x gives the sign.
    double magnitude = (static_cast<uint32_t>(r >> 32) * 0x1p32 + static_cast<uint32_t>(r)) * twoTo(ey - 1075);
    result = fromBits(bits(magnitude) | (bits(x) & signOf<double>));
    return true;
}

}  // namespace math

#endif
