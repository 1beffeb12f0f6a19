#include "math/kernels.h"

extern "C" {

double atan(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || a < 0x1p-27)  // x^3/3 is below half an ulp of x
        return isnan(x) || x == 0 ? x : math::ranged(x);
    double r;
    if (a <= 0x1p500 && math::quickAtan2(x, 1, r))
        return r;
    r = isinf(x) ? math::value(math::halfPi) : math::value(math::angle({a, 0}, {1, 0}));
    return x < 0 ? -r : r;
}

float atanf(float x)
{
    float r;
    if (x != 0 && isfinite(x) && math::quickAtan2Float(x, 1, r))
        return r;
    return math::single(atan(x));
}

}
