#include <limits.h>
#include "math/kernels.h"

namespace {

// The angle of (x, y) for finite x and y, not both zero, in [0, pi].
double angleOf(double y, double x)
{
    double a = __builtin_fabs(y), b = __builtin_fabs(x);
    int ea = a == 0 ? INT_MIN / 2 : math::decompose(a).exponent;
    int eb = b == 0 ? INT_MIN / 2 : math::decompose(b).exponent;
    math::Pair t;
    if (ea < eb - 60)  // y/x is below 2^-59: atan(y/x) rounds as y/x does
        t = {math::narrow(a / b), 0};
    else if (eb < ea - 60)
        t = math::halfPi - math::narrow(b / a);
    else {  // within 2^60 of each other: scale both to near 1
        int k = -(ea > eb ? ea : eb) - 52;
        t = math::angle({math::scaleExactly(a, k), 0}, {math::scaleExactly(b, k), 0});
    }
    return x < 0 ? math::value(math::pi - t) : math::value(t);
}

}  // namespace

extern "C" {

double atan2(double y, double x)
{
    double a = __builtin_fabs(y), b = __builtin_fabs(x), r;
    if (a >= 0x1p-500 && a <= 0x1p500 && b >= 0x1p-500 && b <= 0x1p500 && math::quickAtan2(y, x, r))
        return r;
    if (isnan(x) || isnan(y))
        return x + y;
    if (isinf(x) || isinf(y)) {
        // C's values for the infinities: multiples of pi/4.
        if (!isinf(x))
            r = math::value(math::halfPi);
        else if (!isinf(y))
            r = x < 0 ? math::value(math::pi) : 0;
        else
            r = math::value(x < 0 ? math::pi * 0.75 : math::halfPi * 0.5);
    } else if (x == 0 && y == 0) {
        r = signbit(x) ? math::value(math::pi) : 0;
    } else {
        r = angleOf(y, x);
        if (y != 0)
            math::ranged(r);
    }
    return signbit(y) ? -r : r;
}

float atan2f(float y, float x)
{
    float r;
    if (y != 0 && x != 0 && isfinite(x) && isfinite(y) && math::quickAtan2Float(y, x, r))
        return r;
    return math::single(atan2(y, x));
}

}
