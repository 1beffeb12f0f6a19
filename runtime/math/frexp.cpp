#include "math/internal.h"

namespace {

// x = fraction * 2^*exponent, 1/2 <= |fraction| < 1.
template <typename F> F fraction(F x, int *exponent)
{
    *exponent = 0;
    // Zeros, infinities and NaNs come back unchanged, with exponent 0.
    if (x == 0 || !isfinite(x))
        return x;
    // Subnormals arrive normalised, so they need no case here; 8.0 gives exponent -49, stored as
    // 4, and fraction 0.5.
    math::Parts parts = math::decompose(x);
    *exponent = parts.exponent + math::Format<F>::fractionBits + 1;
    return math::compose<F>(parts.negative, parts.significand, -math::Format<F>::fractionBits - 1);
}

}  // namespace

extern "C" {

double frexp(double x, int *exponent) { return fraction(x, exponent); }

float frexpf(float x, int *exponent) { return fraction(x, exponent); }

}
