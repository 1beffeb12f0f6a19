#include "kernels.h"

extern "C" {

double atan(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || a < 0x1p-27)  // x^3/3 is below half an ulp of x
        return isnan(x) || x == 0 ? x : math::ranged(x);
    double r = isinf(x) ? math::value(math::halfPi) : math::value(math::angle({a, 0}, {1, 0}));
    return x < 0 ? -r : r;
}

float atanf(float x) { return math::single(atan(x)); }

}
