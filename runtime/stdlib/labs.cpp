#include <stdlib.h>
#include "stdlib/magnitude.h"

extern "C" {
long labs(long n) { return magnitude<long, unsigned long>(n); }
long long llabs(long long n) { return magnitude<long long, unsigned long long>(n); }
}
