/*
 * Reduces x to r plus n quarter turns: bit 0 of n swaps sine for cosine, bit 1 negates, so n = 3
 * gives -cos r.
 */
#include "kernels.h"

extern "C" {

double sin(double x)
{
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    if (__builtin_fabs(x) < 0x1p-26)  // x^3/6 is below half an ulp of x
        return x == 0 ? x : math::ranged(x);
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair s = q.n & 1 ? math::cosReduced(q.r) : math::sinReduced(q.r);
    return math::value(q.n & 2 ? -s : s);
}

float sinf(float x) { return math::single(sin(x)); }

}
