#include <stdlib.h>
#include "stdlib/magnitude.h"

extern "C" int abs(int n) { return magnitude<int, unsigned>(n); }
