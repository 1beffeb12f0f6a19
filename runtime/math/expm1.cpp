#include "math/kernels.h"

extern "C" {

double expm1(double x)
{
    if (isnan(x) || x == 0)
        return x;
    if (x > math::expOverflow)
        return isinf(x) ? x : math::ranged(HUGE_VAL);
    if (x < -40)  // e^x is below half an ulp of 1
        return -1;
    if (__builtin_fabs(x) < 0x1p-54)  // x + x^2/2 rounds to x
        return math::ranged(x);
    if (x > 40)  // the 1 is below half an ulp of e^x
        return math::toDouble(math::exponential({x, 0}));
    return math::value(math::expm1Pair(x));
}

float expm1f(float x) { return math::single(expm1(x)); }

}
