/*
 * Joins the magnitude of x to the sign of y through compiler builtins.
 */
#include <math.h>

extern "C" {

double copysign(double x, double y) { return __builtin_copysign(x, y); }

float copysignf(float x, float y) { return __builtin_copysignf(x, y); }

}
