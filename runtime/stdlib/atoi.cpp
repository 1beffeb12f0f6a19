/*
 * Parses in base 10 as a long, then narrows to int.
 */
#include <stdlib.h>

extern "C" int atoi(const char *s) { return static_cast<int>(strtol(s, nullptr, 10)); }
