#include "math/kernels.h"

extern "C" {

// With d = e^|x| - 1: (d + d / (d + 1)) / 2, two terms of one sign; beyond
// |x| = 40 e^|x| / 2 alone.
double sinh(double x)
{
    double a = __builtin_fabs(x);
    if (!isfinite(x) || a == 0)
        return x;
    if (a < 0x1p-28)  // x^3/6 is below half an ulp of x
        return math::ranged(x);
    double r;
    if (a > 711) {  // as cosh
        r = math::ranged(HUGE_VAL);
    } else if (a > 40) {
        math::Scaled e = math::exponential({a, 0});
        r = math::ranged(math::toDouble({e.m, e.exponent - 1}));
    } else {
        math::Pair d = math::expm1Pair(a);
        r = math::value((d + d / (d + 1.0)) * 0.5);
    }
    return x < 0 ? -r : r;
}

float sinhf(float x) { return math::single(sinh(x)); }

}
