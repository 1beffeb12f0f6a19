// A NaN argument gives way to the other; of two zeros, fmin takes -0 and
// fmax +0.
#include <math.h>

namespace {

template <typename F> F smaller(F x, F y)
{
    if (isnan(x))
        return y;
    if (isnan(y) || x < y || (x == y && signbit(x)))
        return x;
    return y;
}

template <typename F> F larger(F x, F y)
{
    if (isnan(x))
        return y;
    if (isnan(y) || x > y || (x == y && !signbit(x)))
        return x;
    return y;
}

}  // namespace

extern "C" {

double fmin(double x, double y) { return smaller(x, y); }

float fminf(float x, float y) { return smaller(x, y); }

double fmax(double x, double y) { return larger(x, y); }

float fmaxf(float x, float y) { return larger(x, y); }

}
