#include "math/rounding.h"

extern "C" {

double trunc(double x) { return math::integral(x, math::Rounding::towardZero); }

// A float's integral part is exactly a float.
float truncf(float x) { return math::integral(x, math::Rounding::towardZero); }

}
