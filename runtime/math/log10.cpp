#include "math/kernels.h"

namespace {

constexpr math::Pair invLn10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr math::Pair log10Of2 = {0x1.34413509f79ffp-2, -0x1.9dc1da994fd21p-59};

}  // namespace

extern "C" {

double log10(double x)
{
    double r;
    if (x > 0 && x <= DBL_MAX && math::quickLogTimes(x, invLn10, r))
        return r;
    if (math::logOutside(x, r))
        return r;
    // e log10(2) + rest/ln10 in double-double.
    math::Logarithm l = math::logParts(x);
    return math::value(log10Of2 * static_cast<double>(l.exponent) + l.rest * invLn10);
}

// log x within 2^-47 of itself, the product's roundings 2^-52 in all:
// 2^7 units of the result's last bit.
float log10f(float x)
{
    float r;
    if (x >= FLT_MIN && x <= FLT_MAX && math::surelySingle(math::quickLogOfFloat(x) * invLn10.hi, 1 << 7, r))
        return r;
    return math::single(log10(x));
}

}
