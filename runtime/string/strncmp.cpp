#include <string.h>

// Bytes compare as unsigned char, as C says.
extern "C" int strncmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (; n && *p && *p == *q; n--, p++, q++) {
    }
    return n ? *p - *q : 0;
}
