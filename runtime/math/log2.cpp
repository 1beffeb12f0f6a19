#include "math/kernels.h"

namespace {

constexpr math::Pair invLn2 = {0x1.71547652b82fep+0, 0x1.777d0ffda0d24p-56};

}  // namespace

extern "C" {

double log2(double x)
{
    double r;
    if (x > 0 && x <= DBL_MAX && math::quickLogTimes(x, invLn2, r))
        return r;
    if (math::logOutside(x, r))
        return r;
    // e + rest/ln2 in double-double: exact for the powers of two.
    math::Logarithm l = math::logParts(x);
    return math::value(l.rest * invLn2 + static_cast<double>(l.exponent));
}

// log x within 2^-47 of itself, the product's roundings 2^-52 in all:
// 2^7 units of the result's last bit.
float log2f(float x)
{
    float r;
    if (x >= FLT_MIN && x <= FLT_MAX && math::surelySingle(math::quickLogOfFloat(x) * invLn2.hi, 1 << 7, r))
        return r;
    return math::single(log2(x));
}

}
