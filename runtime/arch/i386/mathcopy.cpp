#include <cpuid.h>
#include "arch/i386/mathcopy.h"

int __mathCopy = -1;

void __mathChoose(const void **entry, const void *x87, const void *sse2)
{
    if (__mathCopy < 0) {
        unsigned a, b, c, d;
        __mathCopy = __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2);
    }
    *entry = __mathCopy ? sse2 : x87;
}
