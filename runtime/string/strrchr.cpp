#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "str.h"

namespace {
// Out of line where the wide units may be chosen, so that strrchr is then no
// more than a choice between two jumps.
#ifdef TOSK_WIDE
[[gnu::noinline]]
#endif
char *inWords(const char *s, int c) { return str::findLastChar(s, c); }
}

extern "C" char *strrchr(const char *s, int c)
{
#ifdef TOSK_WIDE
    if (wide::available())
        return wide::strrchr(s, c);
#endif
    return inWords(s, c);
}
