#include "math/kernels.h"

extern "C" {

double cos(double x)
{
    double r;
    if (__builtin_fabs(x) < 0x1p20 && math::quickSine(x, 1, r))
        return r;
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair c = q.n & 1 ? math::sinReduced(q.r) : math::cosReduced(q.r);
    return math::value((q.n + 1) & 2 ? -c : c);
}

float cosf(float x)
{
    float a = __builtin_fabsf(x), r;
    if (a >= 0x1p-12f && a < 0x1p20f && math::quickSineFloat(x, 1, r))
        return r;
    return math::single(cos(x));
}

}
