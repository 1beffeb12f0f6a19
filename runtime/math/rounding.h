// Rounding to an integral value, on the bits, for floor, ceil, trunc,
// round, rint and the conversions to integers.
#ifndef _TOSK_MATH_ROUNDING_H
#define _TOSK_MATH_ROUNDING_H

#include <limits.h>
#include "math/internal.h"

namespace math {

enum class Rounding { down, up, towardZero, halfAway, halfEven };

template <typename F> F integral(F x, Rounding mode)
{
    constexpr int p = Format<F>::fractionBits;
    Bits<F> b = bits(x), sign = b & signOf<F>, magnitude = b & ~signOf<F>;
    int e = exponentField(x) - Format<F>::bias;
    if (e >= p || magnitude == 0)  // already integral, or an infinity or a NaN
        return x;
    bool negative = sign != 0;
    if (e < 0) {  // 0 < |x| < 1: the result is 0 or 1 in magnitude
        bool one = mode == Rounding::down       ? negative
                   : mode == Rounding::up       ? !negative
                   : mode == Rounding::halfAway ? e == -1
                   : mode == Rounding::halfEven ? e == -1 && (b & fractionOf<F>) != 0
                                                : false;
        return fromBits<F>(sign | (one ? bits(F{1}) : 0));
    }
    // The bits below the units place, and the unit itself: for e = 0 the
    // unit is the exponent field's lowest bit, which is then 1 (odd), as the
    // integer part is.
    Bits<F> unit = Bits<F>{1} << (p - e), fraction = unit - 1, rest = b & fraction, half = unit >> 1;
    if (!rest)
        return x;
    bool away = mode == Rounding::down       ? negative
                : mode == Rounding::up       ? !negative
                : mode == Rounding::halfAway ? rest >= half
                : mode == Rounding::halfEven ? rest > half || (rest == half && (b & unit))
                                             : false;
    return fromBits<F>((b & ~fraction) + (away ? unit : 0));  // a carry moves into the exponent
}

// x rounded as mode says, as the integer type I: a NaN, an infinity or a
// value outside I is a domain error, and gives I's minimum.
template <typename I, typename F> I integer(F x, Rounding mode)
{
    constexpr I least = sizeof(I) == sizeof(long) ? static_cast<I>(LONG_MIN) : static_cast<I>(LLONG_MIN);
    constexpr F limit = -static_cast<F>(least);  // 2^31 or 2^63, exactly
    F r = integral(x, mode);
    if (!(r >= -limit && r < limit)) {
        errno = EDOM;
        return least;
    }
    return static_cast<I>(r);
}

}  // namespace math

#endif
