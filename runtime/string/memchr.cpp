#include <string.h>
#include "word.h"

// Aligned words are read only while they lie wholly inside the n bytes, and
// the search stops in the word that holds the first match.
extern "C" void *memchr(const void *s, int c, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(s);
    unsigned char b = static_cast<unsigned char>(c);

    for (; n && !word::aligned(p); n--, p++)
        if (*p == b)
            return const_cast<unsigned char *>(p);
    uint32_t k = word::repeat(b);
    for (; n >= word::size; n -= word::size, p += word::size)
        if (word::hasZero(word::load(p) ^ k))
            break;
    for (; n; n--, p++)
        if (*p == b)
            return const_cast<unsigned char *>(p);
    return nullptr;
}
