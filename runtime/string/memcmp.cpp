#include <string.h>

extern "C" int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);
    for (; n; n--, p++, q++)
        if (*p != *q)
            return *p - *q;
    return 0;
}
