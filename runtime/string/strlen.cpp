#include <string.h>
#include "internal/word.h"

extern "C" size_t strlen(const char *s)
{
    const char *p = s;
    for (; !word::aligned(p); p++)
        if (!*p)
            return p - s;
    while (!word::hasZero(word::load(p)))
        p += word::size;
    // The word at p holds the zero, so this takes at most three steps.
    while (*p)
        p++;
    return p - s;
}
