#include "kernels.h"

namespace {

constexpr math::Pair invLn2 = {0x1.71547652b82fep+0, 0x1.777d0ffda0d24p-56};

}  // namespace

extern "C" {

// e + rest/ln2: exact for the powers of two.
double log2(double x)
{
    double r;
    if (math::logOutside(x, r))
        return r;
    math::Logarithm l = math::logParts(x);
    return math::value(l.rest * invLn2 + static_cast<double>(l.exponent));
}

float log2f(float x) { return math::single(log2(x)); }

}
