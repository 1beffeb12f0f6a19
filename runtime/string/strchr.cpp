#include <string.h>
#include "word.h"

// Stops at the first word holding either c or the terminator; c == 0 finds
// the terminator.
extern "C" char *strchr(const char *s, int c)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    unsigned char b = static_cast<unsigned char>(c);

    for (; !word::aligned(p); p++) {
        if (*p == b)
            return const_cast<char *>(reinterpret_cast<const char *>(p));
        if (!*p)
            return nullptr;
    }
    uint32_t k = word::repeat(b);
    for (;; p += word::size) {
        uint32_t w = word::load(p);
        if (word::hasZero(w) | word::hasZero(w ^ k))
            break;
    }
    for (;; p++) {
        if (*p == b)
            return const_cast<char *>(reinterpret_cast<const char *>(p));
        if (!*p)
            return nullptr;
    }
}
