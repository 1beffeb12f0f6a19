#include "math/rounding.h"

namespace {

// The fraction keeps x's sign, also when it is zero.
template <typename F> F split(F x, F *integral)
{
    F whole = math::integral(x, math::Rounding::towardZero);
    *integral = whole;
    return __builtin_copysign(isinf(x) ? F{0} : x - whole, x);  // x - whole is exact
}

}  // namespace

extern "C" {

double modf(double x, double *integral) { return split(x, integral); }

float modff(float x, float *integral) { return split(x, integral); }

}
