#include <stdio.h>
#include "scan/scan.h"

extern "C" int vsscanf(const char *s, const char *format, va_list args)
{
    scan::Input in = scan::fromString(s);
    return scan::formatted(in, format, args);
}
