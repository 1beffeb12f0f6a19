#include <inttypes.h>
#include "stdlib/magnitude.h"
#include "stdlib/strtoint.h"

extern "C" {

intmax_t strtoimax(const char *s, char **end, int base)
{
    return scan::toSigned(scan::parseInteger(s, end, base), INTMAX_MIN, INTMAX_MAX);
}

uintmax_t strtoumax(const char *s, char **end, int base)
{
    return scan::toUnsigned(scan::parseInteger(s, end, base), UINTMAX_MAX);
}

intmax_t imaxabs(intmax_t n) { return magnitude<intmax_t, uintmax_t>(n); }

imaxdiv_t imaxdiv(intmax_t num, intmax_t den) { return {num / den, num % den}; }

}
