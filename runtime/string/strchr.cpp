#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/str.h"

namespace {
// Out of line where the SIMD units may be chosen, so that strchr is then no
// more than a choice between two jumps.
#ifdef TOSK_SIMD
[[gnu::noinline]]
#endif
char *inWords(const char *s, int c) { return str::findChar(s, c); }
}

extern "C" char *strchr(const char *s, int c)
{
#ifdef TOSK_SIMD
    if (simd::available())
        return simd::strchr(s, c);
#endif
    return inWords(s, c);
}
