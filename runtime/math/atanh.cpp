#include "math/kernels.h"

extern "C" {

// log((1 + |x|) / (1 - |x|)) / 2, the quotient in double-double.
double atanh(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || a < 0x1p-28)  // x^3/3 is below half an ulp of x
        return isnan(x) || x == 0 ? x : math::ranged(x);
    if (a >= 1)
        return a == 1 ? math::poleError(x < 0) : math::domainError();
    double r = math::value(math::logarithm(math::sum(1, a) / math::sum(1, -a)) * 0.5);
    return x < 0 ? -r : r;
}

float atanhf(float x) { return math::single(atanh(x)); }

}
