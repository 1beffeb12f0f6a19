#include "math/kernels.h"

namespace {

// sqrt(x^2 + y^2) for finite x >= y > 0, the squares in double-double
// after scaling x to [1, 2).
double hypotenuse(double x, double y)
{
    int e = math::decompose(x).exponent + 52;
    if (math::decompose(y).exponent + 52 < e - 30)  // (y/x)^2 / 2 is below 2^-60
        return math::ranged(x);
    double a = math::scaleExactly(x, -e), b = math::scaleExactly(y, -e);
    math::Pair h = math::squareRoot(math::square(a) + math::square(b));
    return math::ranged(math::toDouble({h, e}));
}

// The same for 2^-500 <= y <= x <= 2^500, unscaled: h = sqrt(s) for
// s = x^2 + y^2 within 2^-103 of itself, and a Newton step from h, whose
// error is 2^-53 of its size (2^-52 of h) and (h - root)^2 / 2h, within
// 2^-100 of the root in all. False where that does not settle the rounding.
bool quickHypotenuse(double x, double y, double &result)
{
    if (!(x <= 0x1p500 && y >= 0x1p-500))
        return false;
    math::Pair s = math::square(x) + math::square(y);
    double h = fpu::squareRoot(s.hi);
    math::Pair h2 = math::square(h);
    double step = ((s.hi - h2.hi) - h2.lo + s.lo) / (2 * h);
    return math::surelyRounded({h, step}, 0x1p-100 * h, result);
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
    double r;
    return quickHypotenuse(a, b, r) ? r : hypotenuse(a, b);
}

// In double the squares are exact, their sum and its root round by 2^-53
// each: within 1.5 units of the root's last bit, for any finite floats.
float hypotf(float x, float y)
{
    double d = fpu::squareRoot(static_cast<double>(x) * x + static_cast<double>(y) * y);
    float r;
    if (d >= FLT_MIN && d <= FLT_MAX && math::surelySingle(d, 2, r))
        return r;
    return math::single(hypot(x, y));
}

}
