/*
 * Converts the exponent and the rest of a split natural logarithm to base 10 in double-double, so
 * rounding to double waits for the final sum.
 */
#include "kernels.h"

namespace {

constexpr math::Pair invLn10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr math::Pair log10Of2 = {0x1.34413509f79ffp-2, -0x1.9dc1da994fd21p-59};

}  // namespace

extern "C" {

// e log10(2) + rest/ln10.
double log10(double x)
{
    double r;
    if (math::logOutside(x, r))
        return r;
    math::Logarithm l = math::logParts(x);
    return math::value(log10Of2 * static_cast<double>(l.exponent) + l.rest * invLn10);
}

float log10f(float x) { return math::single(log10(x)); }

}
