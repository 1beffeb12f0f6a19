/*
 * Wraps vsnprintf, so the result counts the whole text, even what n cut off.
 */
#include <stdio.h>

extern "C" int snprintf(char *s, size_t n, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsnprintf(s, n, format, ap);
    va_end(ap);
    return r;
}
