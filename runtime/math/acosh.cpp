#include "math/kernels.h"

extern "C" {

// log(x + sqrt(x^2 - 1)) with x^2 - 1 = (x - 1)(x + 1), exact in its first
// factor where the difference cancels; log x + ln2 where the 1 no longer
// counts.
double acosh(double x)
{
    if (isnan(x))
        return x;
    if (x < 1)
        return math::domainError();
    if (x > 0x1p28)
        return isinf(x) ? x : math::value(math::logarithm(x) + math::ln2);
    math::Pair w = x < 2 ? math::sum(x, 1) * (x - 1) : math::square(x) - 1.0;
    return math::value(math::logarithm(math::squareRoot(w) + x));
}

float acoshf(float x) { return math::single(acosh(x)); }

}
