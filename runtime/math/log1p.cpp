#include "math/kernels.h"

extern "C" {

// log of 1 + x, the sum carried in double-double.
double log1p(double x)
{
    if (isnan(x) || x == 0 || x == HUGE_VAL)
        return x;
    if (x <= -1)
        return x == -1 ? math::poleError(true) : math::domainError();
    if (__builtin_fabs(x) < 0x1p-54)  // x - x^2/2 rounds to x
        return math::ranged(x);
    return math::value(math::logarithm(math::sum(1, x)));
}

float log1pf(float x) { return math::single(log1p(x)); }

}
