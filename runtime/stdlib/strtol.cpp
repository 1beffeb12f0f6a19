#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include "scan.h"

namespace {

// Reads the number of s in base: 0, or 2 to 36 (any other base is EINVAL).
// Without a number, *end is s itself and the value is 0.
scan::Integer parse(const char *s, char **end, int base)
{
    scan::Integer n{0, false, false};
    unsigned long stop = 0;
    if (base == 0 || (base >= 2 && base <= 36)) {
        scan::Input in = scan::fromString(s);
        scan::skipSpace(in);
        if (!scan::integer(in, base, n, stop))
            n = {0, false, false};
    } else {
        errno = EINVAL;
    }
    if (end)
        *end = const_cast<char *>(s) + stop;
    return n;
}

}  // namespace

extern "C" {

long strtol(const char *s, char **end, int base)
{
    return static_cast<long>(scan::toSigned(parse(s, end, base), LONG_MIN, LONG_MAX));
}

unsigned long strtoul(const char *s, char **end, int base)
{
    return static_cast<unsigned long>(scan::toUnsigned(parse(s, end, base), ULONG_MAX));
}

long long strtoll(const char *s, char **end, int base)
{
    return scan::toSigned(parse(s, end, base), LLONG_MIN, LLONG_MAX);
}

unsigned long long strtoull(const char *s, char **end, int base)
{
    return scan::toUnsigned(parse(s, end, base), ULLONG_MAX);
}

}
