#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/str.h"

namespace {
// Out of line where the SIMD units may be chosen, so that strcmp is then no
// more than a choice between two jumps.
#ifdef TOSK_SIMD
[[gnu::noinline]]
#endif
int inWords(const char *a, const char *b) { return str::compare(a, b, SIZE_MAX); }
}

extern "C" int strcmp(const char *a, const char *b)
{
#ifdef TOSK_SIMD
    if (simd::available())
        return simd::strcmp(a, b);
#endif
    return inWords(a, b);
}
