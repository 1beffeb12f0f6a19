#include <string.h>
#include "word.h"

// One pass, a word at a time while the source word holds no terminator and
// stays in the page of its first byte; never stores past the terminator.
extern "C" char *strcpy(char *__restrict dst, const char *__restrict src)
{
    unsigned char *d = reinterpret_cast<unsigned char *>(dst);
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    for (;;) {
        if (!word::nearPageEnd(s)) {
            uint32_t w = word::loadUnaligned(s);
            if (word::hasZero(w))
                break;
            word::storeUnaligned(d, w);
            d += word::size;
            s += word::size;
        } else if (!(*d++ = *s++)) {
            return dst;
        }
    }
    while ((*d++ = *s++)) {
    }
    return dst;
}
