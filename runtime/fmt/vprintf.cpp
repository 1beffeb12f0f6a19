/*
 * Formats onto stdout with an argument list that the caller has started and must end.
 */
#include <stdio.h>

extern "C" int vprintf(const char *format, va_list ap) { return vfprintf(stdout, format, ap); }
