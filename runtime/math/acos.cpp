#include "math/kernels.h"

extern "C" {

// The angle of (x, sqrt(1 - x^2)), from pi for x < 0.
double acos(double x)
{
    if (isnan(x))
        return x;
    double a = __builtin_fabs(x);
    if (a > 1)
        return math::domainError();
    math::Pair t = math::angle(math::complementRoot(a), {a, 0});
    return math::value(x < 0 ? math::pi - t : t);
}

float acosf(float x) { return math::single(acos(x)); }

}
