#include <string.h>
#include "internal/str.h"

// Appends at most n bytes of src, then always a terminator.
extern "C" char *strncat(char *__restrict dst, const char *__restrict src, size_t n)
{
    size_t k = str::length(src, n);
    char *end = dst + strlen(dst);
    memcpy(end, src, k);
    end[k] = 0;
    return dst;
}
