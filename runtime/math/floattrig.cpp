// sinf, cosf and tanf for 2^-12 <= |x| < 2^20: in double arithmetic to
// within 2^-36.4 of the result, then rounded to float once; the rounding
// test sends what it cannot settle (about one case in 2000) to the double
// functions.
#include "math/kernels.h"

namespace {

// pi/2 = halfPiHi + halfPiLo within 2^-87; n halfPiHi is exact for
// n < 2^20. From tables.py.
constexpr double halfPiHi = 0x1.921fb54400000p+0, halfPiLo = 0x1.0b4611a626331p-34;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;

// sin r / r - 1 and cos r - 1 in z = r^2, their Taylor series through
// r^11 and r^12: for |r| <= pi/4 + 2^-20 they leave out less than the
// first terms left out, 2^-36.56 of sin r and 2^-40.7 of cos r.
constexpr double sinTerms[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800};
constexpr double cosTerms[] = {-1.0 / 2, 1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600};

double sinOf(double r)
{
    double z = r * r;
    return r + r * z * math::polynomial(z, sinTerms);
}

double cosOf(double r)
{
    double z = r * r;
    return 1 + z * math::polynomial(z, cosTerms);
}

// x = n pi/2 + r. x - n halfPiHi is exact, n halfPiLo rounds by 2^-67 and
// the difference by 2^-53 r: below 2^-46 of r where |r| >= 2^-20, and
// false below that (x is then within 2^-20 of a multiple of pi/2).
bool reduce(double x, unsigned &n, double &r)
{
    math::Nearest k = math::nearest(x * twoOverPi);
    r = (x - k.value * halfPiHi) - k.value * halfPiLo;
    n = static_cast<unsigned>(k.integer);
    return !math::magnitudeBelow(r, 0x1p-20);
}

// With the reduction's 2^-46 and the roundings, sin r and cos r are
// within 2^-36.5 of themselves, tan within 2^-36.4 (its two errors add):
// below 2^17 units of the result's last bit.
constexpr uint32_t slack = 1 << 17;

// sin(x + quadrant pi/2) for quadrant 0 or 1 (sin x or cos x), and tan x,
// for 2^-12 <= |x| < 2^20: false where the rounding is not sure.
[[gnu::always_inline]] inline bool quickSine(double x, int quadrant, float &result)
{
    unsigned n;
    double r;
    if (!reduce(x, n, r))
        return false;
    n += static_cast<unsigned>(quadrant);  // as in trigonometric.cpp
    float f;
    if (!math::surelySingle(n & 1 ? cosOf(r) : sinOf(r), slack, f))
        return false;
    result = n & 2 ? -f : f;
    return true;
}

[[gnu::always_inline]] inline bool quickTan(double x, float &result)
{
    unsigned n;
    double r;
    if (!reduce(x, n, r))
        return false;
    double s = sinOf(r), c = cosOf(r);
    return math::surelySingle(n & 1 ? -c / s : s / c, slack, result);
}

}  // namespace

extern "C" {

float sinf(float x)
{
    float r;
    if (math::magnitudeWithin(x, 0x1p-12f, 0x1p20f) && quickSine(x, 0, r))
        return r;
    return math::single(sin(x));
}

float cosf(float x)
{
    float r;
    if (math::magnitudeWithin(x, 0x1p-12f, 0x1p20f) && quickSine(x, 1, r))
        return r;
    return math::single(cos(x));
}

float tanf(float x)
{
    float r;
    if (math::magnitudeWithin(x, 0x1p-12f, 0x1p20f) && quickTan(x, r))
        return r;
    return math::single(tan(x));
}

}
