/*
 * Packs the variable arguments into a va_list and lets vfprintf format them onto the stream.
 */
#include <stdio.h>

extern "C" int fprintf(FILE *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(stream, format, ap);
    va_end(ap);
    return r;
}
