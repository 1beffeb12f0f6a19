#include "math/kernels.h"

extern "C" {

// sin r / cos r, or -cos r / sin r in the odd quadrants.
double tan(double x)
{
    double r;
    if (math::magnitudeBelow(x, 0x1p20) && math::quickTan(x, r))
        return r;
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    if (__builtin_fabs(x) < 0x1p-27)  // x^3/3 is below half an ulp of x
        return x == 0 ? x : math::ranged(x);
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair s = math::sinReduced(q.r), c = math::cosReduced(q.r);
    return math::value(q.n & 1 ? -c / s : s / c);
}

}
