#include "math/kernels.h"

extern "C" {

// The angle of (sqrt(1 - x^2), x).
double asin(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || a < 0x1p-27)  // x^3/6 is below half an ulp of x
        return isnan(x) || x == 0 ? x : math::ranged(x);
    if (a > 1)
        return math::domainError();
    double r = math::value(math::angle({a, 0}, math::complementRoot(a)));
    return x < 0 ? -r : r;
}

float asinf(float x) { return math::single(asin(x)); }

}
