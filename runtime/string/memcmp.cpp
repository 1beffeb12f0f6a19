#include <string.h>
#include "internal/word.h"

// Skips equal words; the byte loop then finds the first difference, compared
// as unsigned char.
extern "C" int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);

    for (; n >= word::size; n -= word::size, p += word::size, q += word::size)
        if (word::loadUnaligned(p) != word::loadUnaligned(q))
            break;
    for (; n; n--, p++, q++)
        if (*p != *q)
            return *p - *q;
    return 0;
}
