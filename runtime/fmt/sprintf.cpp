/*
 * Wraps vsprintf, which knows no bound: s must hold the text and its terminator.
 */
#include <stdio.h>

extern "C" int sprintf(char *s, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsprintf(s, format, ap);
    va_end(ap);
    return r;
}
