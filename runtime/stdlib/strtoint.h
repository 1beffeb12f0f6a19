// The integer conversions' one parser, shared by the strto* functions of
// each width.
#ifndef _TOSK_STRTOINT_H
#define _TOSK_STRTOINT_H

#include <errno.h>
#include "scan/scan.h"

namespace scan {

// Reads the number of s in base: 0, or 2 to 36 (any other base is EINVAL).
// Without a number, *end is s itself and the value is 0.
inline Integer parseInteger(const char *s, char **end, int base)
{
    Integer n{0, false, false};
    unsigned long stop = 0;
    if (base == 0 || (base >= 2 && base <= 36)) {
        Input in = fromString(s);
        skipSpace(in);
        if (!integer(in, base, n, stop))
            n = {0, false, false};
    } else {
        errno = EINVAL;
    }
    if (end)
        *end = const_cast<char *>(s) + stop;
    return n;
}

}  // namespace scan

#endif
