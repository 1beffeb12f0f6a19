#include "math/remainder.h"
#ifdef __i386__
#include "arch/i386/fprem.h"
#endif

extern "C" {

double fmod(double x, double y)
{
#ifdef __i386__
    if (isfinite(x) && isfinite(y) && y != 0)  // the x87's remainder is exact
        return static_cast<double>(fpu::truncatedRemainder(x, y));
#else
    double r;
    if (math::quickTruncatedRemainder(x, y, r))
        return r;
#endif
    int quotient;
    return math::remainderOf(x, y, false, &quotient);
}

// The remainder of two floats is a float.
float fmodf(float x, float y)
{
#ifdef __i386__
    if (isfinite(x) && isfinite(y) && y != 0)
        return static_cast<float>(fpu::truncatedRemainder(x, y));
#endif
    int quotient;
    return math::remainderOf(x, y, false, &quotient);
}

}
