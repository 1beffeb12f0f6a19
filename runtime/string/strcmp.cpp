#include <string.h>

// Bytes compare as unsigned char, as C says.
extern "C" int strcmp(const char *a, const char *b)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (; *p && *p == *q; p++, q++) {
    }
    return *p - *q;
}
