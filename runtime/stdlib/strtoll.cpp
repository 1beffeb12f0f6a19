#include <limits.h>
#include <stdlib.h>
#include "stdlib/strtoint.h"

extern "C" {

long long strtoll(const char *s, char **end, int base)
{
    return scan::toSigned(scan::parseInteger(s, end, base), LLONG_MIN, LLONG_MAX);
}

unsigned long long strtoull(const char *s, char **end, int base)
{
    return scan::toUnsigned(scan::parseInteger(s, end, base), ULLONG_MAX);
}

}
