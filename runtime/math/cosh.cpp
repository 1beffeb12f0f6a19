#include "math/kernels.h"

extern "C" {

// (e^x + e^-x) / 2, and beyond |x| = 40 e^|x| / 2 alone.
double cosh(double x)
{
    double a = __builtin_fabs(x);
    if (!isfinite(a))
        return a;
    if (a > 711)  // e^|x| / 2 is beyond DBL_MAX from 710.476 on
        return math::ranged(HUGE_VAL);
    math::Scaled e = math::exponential({a, 0});
    if (a > 40)
        return math::ranged(math::toDouble({e.m, e.exponent - 1}));
    math::Pair u = math::toPair(e);
    return math::value((u + math::Pair{1, 0} / u) * 0.5);
}

float coshf(float x) { return math::single(cosh(x)); }

}
