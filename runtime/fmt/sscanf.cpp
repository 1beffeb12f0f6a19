/*
 * Scans a string: sscanf collects its arguments for vsscanf, which turns s into a scan input and
 * runs the scanner on it.
 */
#include <stdio.h>
#include "scan.h"

extern "C" {

int vsscanf(const char *s, const char *format, va_list args)
{
    scan::Input in = scan::fromString(s);
    return scan::formatted(in, format, args);
}

int sscanf(const char *s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsscanf(s, format, args);
    va_end(args);
    return n;
}

}
