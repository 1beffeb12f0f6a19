#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/str.h"

namespace {
// Out of line where the SIMD units may be chosen, so that strncmp is then no
// more than a choice between two jumps.
#ifdef TOSK_SIMD
[[gnu::noinline]]
#endif
int inWords(const char *a, const char *b, size_t n) { return str::compare(a, b, n); }
}

extern "C" int strncmp(const char *a, const char *b, size_t n)
{
#ifdef TOSK_SIMD
    if (simd::available())
        return simd::strncmp(a, b, n);
#endif
    return inWords(a, b, n);
}
