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

// The same for 2^-500 <= y <= x < 2^500, unscaled: h = sqrt(s) for
// s = x^2 + y^2 within 2^-103 of itself, and a Newton step from h, whose
// error is 2^-53 of its size (2^-52 of h) and (h - root)^2 / 2h, within
// 2^-100 of the root in all. False where that does not settle the rounding.
bool quickHypotenuse(double x, double y, double &result)
{
    if (!math::magnitudeBelow(x, 0x1p500) || math::magnitudeBelow(y, 0x1p-500))
        return false;
    math::Pair a = math::square(x), b = math::square(y);
    math::Pair s = math::quickSum(a.hi, b.hi);  // x^2 >= y^2
    s = math::quickSum(s.hi, s.lo + a.lo + b.lo);
    double h = fpu::squareRoot(s.hi);
    math::Pair h2 = math::square(h);
    double step = ((s.hi - h2.hi) - h2.lo + s.lo) / (2 * h);
    return math::surelyRounded({h, step}, 0x1p-100 * h, result);
}

#if LDBL_MANT_DIG == 64
// sqrt(x^2 + y^2) for any x and y in the x87's extended format, whose 64
// bits and wide exponents take the squares of any doubles (infinities and
// NaNs give no normal result): their sum is within 3 2^-64 of itself, so
// its root h is within 2.5 2^-64 of the true root (1.5 from the sum, one
// from the root's rounding), at most 2.5 units of h's last bit. h rounded to
// double is then the true root's nearest double, unless a point halfway
// between two doubles lies within 2.5 of those units: true where the 11 bits
// of h below double's are 3 or more from their half, 0x400, and the result
// is a normal number.
bool quickHypotenuseWide(double x, double y, double &result)
{
    long double h = fpu::squareRoot(static_cast<long double>(x) * x + static_cast<long double>(y) * y);
    uint64_t significand;
    __builtin_memcpy(&significand, &h, sizeof significand);
    uint32_t below = static_cast<uint32_t>(significand) & 0x7ff;
    result = static_cast<double>(h);
    return below - (0x400 - 2) > 4 && result >= DBL_MIN && result <= DBL_MAX;
}
#else
// The same for any x and y: on ARM the larger is found by the bits, as the
// range is tested, without a floating-point comparison, each of which costs
// more there than the integer ones. (A NaN or an infinity is out of range.)
bool quickHypotenuseOfAny(double x, double y, double &result)
{
    bool swap = !math::smaller(y, x);
    return quickHypotenuse(math::magnitude(swap ? y : x), math::magnitude(swap ? x : y), result);
}
#endif

}  // namespace

extern "C" {

double hypot(double x, double y)
{
    double r;
#if LDBL_MANT_DIG == 64
    if (quickHypotenuseWide(x, y, r))
        return r;
#else
    if (quickHypotenuseOfAny(x, y, r))
        return r;
#endif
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
