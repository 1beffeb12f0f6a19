#include "math/rounding.h"

extern "C" {

double ceil(double x) { return math::integral(x, math::Rounding::up); }

float ceilf(float x) { return math::integral(x, math::Rounding::up); }

}
