// x^y = e^(y log x), y log x in double-double: log x good to 2^-67 keeps
// e^(y log x) within 2^-57 of exact even where y log x is near 745.
#include "kernels.h"
#include "rounding.h"

namespace {

enum class Parity { none, even, odd };  // y is no integer, an even or an odd one

Parity parity(double y)
{
    if (math::integral(y, math::Rounding::towardZero) != y)
        return Parity::none;
    if (__builtin_fabs(y) >= 0x1p53)  // every such double is even
        return Parity::even;
    return static_cast<int64_t>(y) & 1 ? Parity::odd : Parity::even;
}

// x^y for x = +-0 or +-inf.
double zeroOrInfinity(double x, double y, bool odd)
{
    bool small = x == 0;
    bool negative = odd && signbit(x);
    if (small == (y < 0))  // 0 to a negative power, inf to a positive one
        return small ? math::poleError(negative) : negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

// x^+-inf: 1, 0 or inf as |x| is 1, or below or above 1.
double infinitePower(double x, double y)
{
    double a = __builtin_fabs(x);
    if (a == 1)
        return 1;
    if ((a < 1) != (y < 0))
        return 0;
    return a == 0 ? math::poleError(false) : HUGE_VAL;
}

}  // namespace

extern "C" {

double pow(double x, double y)
{
    if (y == 0 || x == 1)
        return 1;
    if (isnan(x) || isnan(y))
        return x + y;
    if (isinf(y))
        return infinitePower(x, y);
    Parity p = parity(y);
    if (x == 0 || isinf(x))
        return zeroOrInfinity(x, y, p == Parity::odd);
    if (x < 0 && p == Parity::none)
        return math::domainError();

    bool negative = x < 0 && p == Parity::odd;
    math::Pair l = math::logarithm(__builtin_fabs(x));
    double estimate = y * l.hi;
    double r;
    if (estimate > 710)
        r = math::ranged(HUGE_VAL);
    else if (estimate < -750)
        r = math::ranged(0.0);
    else
        r = math::ranged(math::toDouble(math::exponential(l * y)));
    return negative ? -r : r;
}

float powf(float x, float y) { return math::single(pow(x, y)); }

}
