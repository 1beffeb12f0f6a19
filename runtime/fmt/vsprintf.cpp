#include <stdint.h>
#include <stdio.h>

// Unbounded: the caller's array must hold the whole text.
extern "C" int vsprintf(char *s, const char *format, va_list ap) { return vsnprintf(s, SIZE_MAX, format, ap); }
