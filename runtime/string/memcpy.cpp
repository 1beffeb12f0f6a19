#include <string.h>
#include "word.h"

// Aligns the destination, then copies four words at a time.
extern "C" void *memcpy(void *__restrict dst, const void *__restrict src, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(dst);
    const unsigned char *s = static_cast<const unsigned char *>(src);

    for (; n && !word::aligned(d); n--)
        *d++ = *s++;
    for (; n >= 4 * word::size; n -= 4 * word::size, d += 4 * word::size, s += 4 * word::size) {
        uint32_t a = word::loadUnaligned(s), b = word::loadUnaligned(s + 4);
        uint32_t c = word::loadUnaligned(s + 8), e = word::loadUnaligned(s + 12);
        word::store(d, a);
        word::store(d + 4, b);
        word::store(d + 8, c);
        word::store(d + 12, e);
    }
    for (; n >= word::size; n -= word::size, d += word::size, s += word::size)
        word::store(d, word::loadUnaligned(s));
    while (n--)
        *d++ = *s++;
    return dst;
}
