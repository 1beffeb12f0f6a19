#include <stdlib.h>
#include "scan/scan.h"

namespace {

// Reads the number of s in format f: a plain decimal straight from the
// string, anything else through the lexer. Without a number, *end is s
// itself and the value is +0.
scan::Binary parse(const char *s, char **end, const scan::Format &f)
{
    const char *t = s;
    while (isspace(static_cast<unsigned char>(*t)))
        t++;
    scan::Binary b{0, 0, false};
    unsigned long stop = 0;
    if (!scan::plainDecimal(t, f, b, stop)) {
        scan::Input in = scan::fromString(t);
        if (!scan::floating(in, f, b, stop))
            b = {0, 0, false};
    }
    if (end)
        *end = const_cast<char *>(stop ? t + stop : s);
    return b;
}

}  // namespace

extern "C" {

double strtod(const char *s, char **end) { return scan::toDouble(parse(s, end, scan::doubleFormat)); }

float strtof(const char *s, char **end) { return scan::toFloat(parse(s, end, scan::floatFormat)); }

long double strtold(const char *s, char **end)
{
    return scan::toLongDouble(parse(s, end, scan::longDoubleFormat));
}

}
