/*
 * Negates through unsigned arithmetic, so abs(-5) is 5 and INT_MIN stays INT_MIN.
 */
#include <stdlib.h>
#include "magnitude.h"

extern "C" int abs(int n) { return magnitude<int, unsigned>(n); }
