#include "math/internal.h"

namespace {

// x * 2^n, rounded once if it leaves the normal range.
template <typename F> F scaled(F x, long n)
{
    if (x == 0 || !isfinite(x))
        return x;
    constexpr long far = 4 * math::Format<F>::bias;  // beyond any result's exponent
    n = n > far ? far : n < -far ? -far : n;
    math::Parts parts = math::decompose(x);
    return math::ranged(math::compose<F>(parts.negative, parts.significand, parts.exponent + n));
}

}  // namespace

extern "C" {

double ldexp(double x, int n) { return scaled(x, n); }

float ldexpf(float x, int n) { return scaled(x, n); }

double scalbn(double x, int n) { return scaled(x, n); }

float scalbnf(float x, int n) { return scaled(x, n); }

double scalbln(double x, long n) { return scaled(x, n); }

float scalblnf(float x, long n) { return scaled(x, n); }

}
