/*
 * Both forward to fputc, sharing its buffering and its EOF on failure.
 */
#include <stdio.h>

extern "C" {
int putchar(int c) { return fputc(c, stdout); }
int putc(int c, FILE *f) { return fputc(c, f); }
}
