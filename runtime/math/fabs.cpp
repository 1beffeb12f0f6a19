/*
 * Clears the sign through compiler builtins, with no branch or errno.
 */
#include <math.h>

extern "C" {

double fabs(double x) { return __builtin_fabs(x); }

float fabsf(float x) { return __builtin_fabsf(x); }

}
