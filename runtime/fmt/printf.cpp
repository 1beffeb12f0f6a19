/*
 * Formats onto stdout by handing its arguments to vfprintf as a va_list.
 */
#include <stdio.h>

extern "C" int printf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(stdout, format, ap);
    va_end(ap);
    return r;
}
