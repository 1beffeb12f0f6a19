#include "math/kernels.h"
#include "math/rounding.h"

namespace {

// gamma x for x <= -20, not an integer: pi / (sin(pi x) gamma(1 - x)), in
// logarithms, as gamma(1 - x) overflows where the quotient is still a
// subnormal number.
double reflected(double x)
{
    math::Pair s = math::sinPi(x);
    math::Pair l = math::logPi - math::logarithm(s.hi < 0 ? -s : s) - math::logGammaLarge(math::sum(1, -x));
    double r = l.hi < -750 ? 0 : math::toDouble(math::exponential(l));
    return math::ranged(s.hi < 0 ? -r : r);
}

}  // namespace

extern "C" {

double tgamma(double x)
{
    if (isnan(x) || x == HUGE_VAL)
        return x;
    if (x == 0)
        return math::poleError(signbit(x));
    if (x < 0 && math::integral(x, math::Rounding::towardZero) == x)  // -inf too
        return math::domainError();
    if (x > 0x1.573fae561f647p+7)  // gamma x > DBL_MAX from 171.6243769563027 on
        return math::ranged(HUGE_VAL);
    // gamma x = 1/x - 0.577... + O(x): the rest is below 2^-60 of it, but
    // can still tip 1/x from just past a halfway point to below it.
    if (__builtin_fabs(x) < 0x1p-60) {
        double q = math::narrow(1 / x);
        return math::ranged(isinf(q) ? q : math::value(math::Pair{1, 0} / math::Pair{x, 0} - 0x1.2788cfc6fb619p-1));
    }
    if (x >= 10)
        return math::toDouble(math::exponential(math::logGammaLarge({x, 0})));
    if (x <= -20)
        return reflected(x);
    math::Recurrence r = math::recurrence(x);
    math::Scaled g = math::exponential(math::logGammaNear2(r.t));
    return math::toDouble({r.divides ? g.m / r.product : g.m * r.product, g.exponent});
}

float tgammaf(float x) { return math::single(tgamma(x)); }

}
