#include "math/kernels.h"

extern "C" {

double sin(double x)
{
    double r;
    if (math::magnitudeBelow(x, 0x1p20) && math::quickSine(x, 0, r))
        return r;
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    if (__builtin_fabs(x) < 0x1p-26)  // x^3/6 is below half an ulp of x
        return x == 0 ? x : math::ranged(x);
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair s = q.n & 1 ? math::cosReduced(q.r) : math::sinReduced(q.r);
    return math::value(q.n & 2 ? -s : s);
}

}
