#include "math/rounding.h"

extern "C" {

double floor(double x) { return math::integral(x, math::Rounding::down); }

float floorf(float x) { return math::integral(x, math::Rounding::down); }

}
