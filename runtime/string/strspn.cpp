#include <string.h>
#include "internal/str.h"

extern "C" size_t strspn(const char *s, const char *accept)
{
    str::ByteSet set(accept);
    const char *p = s;
    while (set.has(*p))  // the terminator is never in the set
        p++;
    return p - s;
}
