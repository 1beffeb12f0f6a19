#include "math/kernels.h"
#include "math/rounding.h"

extern "C" {

double exp2(double x)
{
    double r;
    if (__builtin_fabs(x) < 1020) {
        // x = k/128 + f exactly, |f| <= 2^-8, and 2^x = 2^(k/128) e^(f ln2):
        // f ln2 in double within 2^-61, where the result is a normal number.
        math::Nearest k = math::nearest(x * 128);
        double f = x - k.value / 128;
        if (math::quickExpReduced(k.integer, f * math::ln2.hi + f * math::ln2.lo, 0x1p-61, r))
            return r;
    }
    if (isnan(x))
        return x;
    if (x >= 1024)
        return isinf(x) ? x : math::ranged(HUGE_VAL);
    if (x < -1080)
        return isinf(x) ? 0 : math::ranged(0.0);
    // The same in double-double.
    double k = math::integral(x * 128, math::Rounding::halfEven);
    double f = x - k / 128;
    math::Scaled e = math::expScaled(static_cast<int>(k), math::expm1Reduced(math::ln2 * f));
    return math::ranged(math::toDouble(e));
}

// x ln2 within 2^-52 of itself, below 2^-45.5 where |x ln2| < 87: 2^7.5
// units of the result's last bit.
float exp2f(float x)
{
    float r;
    if (__builtin_fabsf(x) < 125 && math::quickExpFloat(x * math::ln2.hi + x * math::ln2.lo, 1 << 8, r))
        return r;
    return math::single(exp2(x));
}

}
