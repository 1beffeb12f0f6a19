#include "kernels.h"

namespace {

// sqrt(x^2 + y^2) for finite x >= y > 0, the squares in double-double
// after scaling x to [1, 2).
double hypotenuse(double x, double y)
{
    int e = math::decompose(x).exponent + 52;
    if (math::decompose(y).exponent + 52 < e - 30)  // (y/x)^2 / 2 is below 2^-60
        return math::ranged(x);
    double a = math::scaleExactly(x, -e), b = math::scaleExactly(y, -e);
    math::Pair h = math::squareRoot(math::product(a, a) + math::product(b, b));
    return math::ranged(math::toDouble({h, e}));
}

}  // namespace

extern "C" {

double hypot(double x, double y)
{
    if (isinf(x) || isinf(y))
        return HUGE_VAL;
    if (isnan(x) || isnan(y))
        return x + y;
    double a = __builtin_fabs(x), b = __builtin_fabs(y);
    if (a < b) {
        double t = a;
        a = b;
        b = t;
    }
    if (b == 0)
        return a == 0 ? a : math::ranged(a);
    return hypotenuse(a, b);
}

float hypotf(float x, float y) { return math::single(hypot(x, y)); }

}
