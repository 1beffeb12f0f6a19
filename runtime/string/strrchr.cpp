#include <string.h>
#include "str.h"

// One pass: each stop is at c (noted, and the scan goes on past it) or at the
// terminator; c == 0 finds the terminator.
extern "C" char *strrchr(const char *s, int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    auto marks = str::endOr(b);
    const unsigned char *last = nullptr;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s);; p++) {
        p = str::scan(p, marks);
        if (*p == b)
            last = p;
        if (!*p)
            return const_cast<char *>(reinterpret_cast<const char *>(last));
    }
}
