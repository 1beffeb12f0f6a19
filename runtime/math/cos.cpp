#include "math/kernels.h"

extern "C" {

double cos(double x)
{
    double r;
    if (math::magnitudeBelow(x, 0x1p20) && math::quickSine(x, 1, r))
        return r;
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair c = q.n & 1 ? math::sinReduced(q.r) : math::cosReduced(q.r);
    return math::value((q.n + 1) & 2 ? -c : c);
}

}
