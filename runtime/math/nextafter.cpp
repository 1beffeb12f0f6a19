#include "math/internal.h"

namespace {

// The neighbour of x in the direction of y (of any floating type), or y
// itself when they are equal.
template <typename F, typename T> F next(F x, T y)
{
    if (isnan(x) || isnan(y))
        return static_cast<F>(x + y);
    if (x == y)
        return static_cast<F>(y);
    math::Bits<F> b = math::bits(x);
    if (x == 0)
        b = (y < 0 ? math::signOf<F> : 0) | 1;
    else if ((x < y) == (x > 0))
        b++;
    else
        b--;
    return math::ranged(math::fromBits<F>(b));
}

}  // namespace

extern "C" {

double nextafter(double x, double y) { return next(x, y); }

float nextafterf(float x, float y) { return next(x, y); }

double nexttoward(double x, long double y) { return next(x, y); }

float nexttowardf(float x, long double y) { return next(x, y); }

}
