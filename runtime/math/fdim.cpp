#include "math/pair.h"

namespace {

// x - y rounded to nearest. The x87 rounds it twice (to 64 bits, then to
// 53), which can land on the far neighbour of a near-halfway difference;
// the exact error of that result shows it, and moves it back.
double difference(double x, double y)
{
    math::Pair d = math::sum(x, -y);
    if (!isfinite(d.hi) || d.lo == 0)
        return d.hi;
    double toward = math::fromBits(math::bits(d.hi) + ((d.lo > 0) == (d.hi > 0) ? 1 : -1));
    return 2 * __builtin_fabs(d.lo) > __builtin_fabs(toward - d.hi) ? toward : d.hi;
}

// A difference below the normal range is exact: only overflow is an error.
template <typename F> F overflowChecked(F r)
{
    if (isinf(r))
        errno = ERANGE;
    return r;
}

}  // namespace

extern "C" {

double fdim(double x, double y)
{
    if (isnan(x) || isnan(y))
        return x + y;
    return x > y ? overflowChecked(difference(x, y)) : 0.0;
}

// Rounding the difference of two floats to double and then to float is
// rounding it once: double has more than twice float's precision, plus two.
float fdimf(float x, float y)
{
    if (isnan(x) || isnan(y))
        return x + y;
    return x > y ? overflowChecked(static_cast<float>(static_cast<double>(x) - y)) : 0.0f;
}

}
