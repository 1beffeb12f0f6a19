#include "math/kernels.h"

extern "C" {

double exp(double x)
{
    double r;
    if (__builtin_fabs(x) < 708 && math::quickExp(x, 0, 0, r))
        return r;
    if (isnan(x))
        return x;
    if (x > math::expOverflow)
        return isinf(x) ? x : math::ranged(HUGE_VAL);
    if (x < -750)  // e^x is below half the smallest subnormal number
        return isinf(x) ? 0 : math::ranged(0.0);
    return math::ranged(math::toDouble(math::exponential({x, 0})));
}

}
