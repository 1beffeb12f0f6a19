#include <limits.h>
#include <stdlib.h>
#include "stdlib/strtoint.h"

extern "C" {

long strtol(const char *s, char **end, int base)
{
    return static_cast<long>(scan::toSigned(scan::parseInteger(s, end, base), LONG_MIN, LONG_MAX));
}

unsigned long strtoul(const char *s, char **end, int base)
{
    return static_cast<unsigned long>(scan::toUnsigned(scan::parseInteger(s, end, base), ULONG_MAX));
}

}
