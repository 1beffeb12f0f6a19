/*
 * Reduces x to a quadrant and a small remainder, then evaluates one double-double kernel.
 */
#include "kernels.h"

extern "C" {

double cos(double x)
{
    if (!isfinite(x))
        return isnan(x) ? x : math::domainError();
    math::Quadrant q = math::reduceHalfPi(x);
    math::Pair c = q.n & 1 ? math::sinReduced(q.r) : math::cosReduced(q.r);
    // Quadrants 1 and 2 negate: n = 1 gives -sin r, n = 3 gives +sin r.
    return math::value((q.n + 1) & 2 ? -c : c);
}

float cosf(float x) { return math::single(cos(x)); }

}
