#include "math/kernels.h"

extern "C" {

// log(|x| + sqrt(x^2 + 1)), the sum in double-double; log|x| + ln2 where
// the 1 no longer counts.
double asinh(double x)
{
    double a = __builtin_fabs(x);
    if (!isfinite(x) || a < 0x1p-28)  // x^3/6 is below half an ulp of x
        return !isfinite(x) || x == 0 ? x : math::ranged(x);
    math::Pair l = a > 0x1p28 ? math::logarithm(a) + math::ln2
                              : math::logarithm(math::squareRoot(math::square(a) + 1.0) + a);
    double r = math::value(l);
    return x < 0 ? -r : r;
}

float asinhf(float x) { return math::single(asinh(x)); }

}
