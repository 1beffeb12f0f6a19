#include "math/rounding.h"

extern "C" {

double round(double x) { return math::integral(x, math::Rounding::halfAway); }

float roundf(float x) { return math::integral(x, math::Rounding::halfAway); }

long lround(double x) { return math::integer<long>(x, math::Rounding::halfAway); }

long lroundf(float x) { return math::integer<long>(x, math::Rounding::halfAway); }

long long llround(double x) { return math::integer<long long>(x, math::Rounding::halfAway); }

long long llroundf(float x) { return math::integer<long long>(x, math::Rounding::halfAway); }

}
