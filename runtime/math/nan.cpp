// Every NaN the library makes is the default quiet NaN; the tag is not read.
#include <math.h>

extern "C" {

double nan(const char *) { return __builtin_nan(""); }

float nanf(const char *) { return __builtin_nanf(""); }

}
