#include <string.h>
#include "str.h"

extern "C" int strncmp(const char *a, const char *b, size_t n)
{
    return str::compare(a, b, n);
}
