#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "str.h"

namespace {
// Out of line where the wide units may be chosen, so that strncmp is then no
// more than a choice between two jumps.
#ifdef TOSK_WIDE
[[gnu::noinline]]
#endif
int inWords(const char *a, const char *b, size_t n) { return str::compare(a, b, n); }
}

extern "C" int strncmp(const char *a, const char *b, size_t n)
{
#ifdef TOSK_WIDE
    if (wide::available())
        return wide::strncmp(a, b, n);
#endif
    return inWords(a, b, n);
}
