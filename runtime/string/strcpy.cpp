#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/str.h"

namespace {
// Out of line where the SIMD units may be chosen, so that strcpy is then no
// more than a choice between two jumps.
#ifdef TOSK_SIMD
[[gnu::noinline]]
#endif
char *inWords(char *__restrict d, const char *__restrict s) { return str::copy(d, s); }
}

extern "C" char *strcpy(char *__restrict d, const char *__restrict s)
{
#ifdef TOSK_SIMD
    if (simd::available())
        return simd::strcpy(d, s);
#endif
    return inWords(d, s);
}
