#include <string.h>
#include "internal/str.h"

// Copies at most n bytes and pads the rest of the n with zero bytes; a
// source of n or more bytes leaves dst unterminated, as C says.
extern "C" char *strncpy(char *__restrict dst, const char *__restrict src, size_t n)
{
    size_t k = str::length(src, n);
    memcpy(dst, src, k);
    memset(dst + k, 0, n - k);
    return dst;
}
