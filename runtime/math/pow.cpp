// x^y = e^(y log x). First in double arithmetic, log x as a pair and y
// times it as the fast exponential's argument with its tail; where that
// rounding is not sure, y log x in double-double: log x good to 2^-67
// keeps e^(y log x) within 2^-57 of exact even where y log x is near 745.
#include "math/kernels.h"
#include "math/rounding.h"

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

// x^y for a finite x > 0 and a finite y, while |y log x| < 708: false
// where the rounding is not sure.
bool quickPow(double x, double y, double &result)
{
    math::Pair l = math::quickLogPair(x);
    double z = y * l.hi;
    if (!math::magnitudeBelow(z, 708.0))
        return false;
    // The argument p.hi + (p.lo + y l.lo) is within 2^-65 |z| of y log x
    // by the logarithm's error, and 2^-100 |z| more by the product's and
    // the tail's roundings.
    math::Pair p = math::product(y, l.hi);
    return math::quickExp(p.hi, p.lo + y * l.lo, 0x1p-64 * __builtin_fabs(z), result);
}

// x^y for a finite x > 0 and a finite y, y log x in double-double.
double exactPow(double x, double y)
{
    math::Pair l = math::logarithm(x);
    double estimate = y * l.hi;
    if (estimate > 710)
        return math::ranged(HUGE_VAL);
    if (estimate < -750)
        return math::ranged(0.0);
    return math::ranged(math::toDouble(math::exponential(l * y)));
}

}  // namespace

extern "C" {

double pow(double x, double y)
{
    double r;
    if (math::within(x, 0x1p-1074, DBL_MAX) && math::magnitudeBelow(y, HUGE_VAL) && quickPow(x, y, r))
        return r;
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

    double a = __builtin_fabs(x);
    if (!(x < 0 && quickPow(a, y, r)))  // a positive x tried it above
        r = exactPow(a, y);
    return x < 0 && p == Parity::odd ? -r : r;
}

// y log x within 2^-47 |y log x| of the log and 2^-53 more of the
// product: below 2^-40.5 where the result is a normal float, 2^12.5
// units of its last bit.
float powf(float x, float y)
{
    if (math::within(x, FLT_MIN, FLT_MAX) && math::magnitudeBelow(y, HUGE_VALF)) {
        double z = y * math::quickLogOfFloat(x);
        float r;
        if (math::magnitudeBelow(z, 87.0) && math::quickExpFloat(z, 1 << 13, r))
            return r;
    }
    return math::single(pow(x, y));
}

}
