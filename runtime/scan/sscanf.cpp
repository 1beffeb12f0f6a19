/*
 * Gathers the variable arguments and returns vsscanf's result unchanged.
 */
#include <stdio.h>

extern "C" int sscanf(const char *s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsscanf(s, format, args);
    va_end(args);
    return n;
}
