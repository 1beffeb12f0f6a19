/*
 * Leaves all parsing to strtod; text without a number gives 0.
 */
#include <stdlib.h>

extern "C" double atof(const char *s) { return strtod(s, nullptr); }
