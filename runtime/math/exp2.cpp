#include "kernels.h"
#include "rounding.h"

extern "C" {

double exp2(double x)
{
    if (isnan(x))
        return x;
    if (x >= 1024)
        return isinf(x) ? x : math::ranged(HUGE_VAL);
    if (x < -1080)
        return isinf(x) ? 0 : math::ranged(0.0);
    // x = k/128 + f exactly, and 2^x = 2^(k/128) e^(f ln2).
    double k = math::integral(x * 128, math::Rounding::halfEven);
    double f = x - k / 128;
    math::Pair r = math::ln2 * f;
    math::Scaled e = math::expScaled(static_cast<int>(k), math::expm1Reduced(r));
    return math::ranged(math::toDouble(e));
}

float exp2f(float x) { return math::single(exp2(x)); }

}
