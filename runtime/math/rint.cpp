// Rounding in the current rounding mode, which is always to nearest: the
// library has no <fenv.h>. So nearbyint is rint.
#include "math/rounding.h"

extern "C" {

double rint(double x) { return math::integral(x, math::Rounding::halfEven); }

float rintf(float x) { return math::integral(x, math::Rounding::halfEven); }

double nearbyint(double x) { return math::integral(x, math::Rounding::halfEven); }

float nearbyintf(float x) { return math::integral(x, math::Rounding::halfEven); }

long lrint(double x) { return math::integer<long>(x, math::Rounding::halfEven); }

long lrintf(float x) { return math::integer<long>(x, math::Rounding::halfEven); }

long long llrint(double x) { return math::integer<long long>(x, math::Rounding::halfEven); }

long long llrintf(float x) { return math::integer<long long>(x, math::Rounding::halfEven); }

}
