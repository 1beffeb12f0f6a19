#include "math/kernels.h"

extern "C" {

// With d = e^(2|x|) - 1: d / (d + 2).
double tanh(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || a == 0)
        return x;
    if (a < 0x1p-28)  // x^3/3 is below half an ulp of x
        return math::ranged(x);
    double r = 1;  // from |x| = 20 on, 1 - tanh |x| is below half an ulp of 1
    if (a < 20) {
        math::Pair d = math::expm1Pair(2 * a);
        r = math::value(d / (d + 2.0));
    }
    return x < 0 ? -r : r;
}

float tanhf(float x) { return math::single(tanh(x)); }

}
