#include <string.h>
#include "internal/str.h"

extern "C" size_t strcspn(const char *s, const char *reject)
{
    str::ByteSet set(reject);
    set.add(0);  // the terminator ends the span too
    const char *p = s;
    while (!set.has(*p))
        p++;
    return p - s;
}
