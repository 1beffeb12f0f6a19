// The exponent of x, as if x were normalised (subnormal values included).
#include <limits.h>
#include "math/internal.h"

namespace {

template <typename F> int exponentOf(F x)
{
    return math::decompose(x).exponent + math::Format<F>::fractionBits;
}

template <typename F> F exponentValue(F x)
{
    if (x == 0)
        return static_cast<F>(math::poleError(true));
    if (!isfinite(x))
        return x * x;  // +inf for either infinity, and a NaN stays a NaN
    return static_cast<F>(exponentOf(x));
}

template <typename F> int exponentInteger(F x)
{
    if (x == 0 || !isfinite(x)) {
        errno = EDOM;
        return x == 0 ? FP_ILOGB0 : isnan(x) ? FP_ILOGBNAN : INT_MAX;
    }
    return exponentOf(x);
}

}  // namespace

extern "C" {

double logb(double x) { return exponentValue(x); }

float logbf(float x) { return exponentValue(x); }

int ilogb(double x) { return exponentInteger(x); }

int ilogbf(float x) { return exponentInteger(x); }

}
