#include <stdint.h>
#include <string.h>
#include "str.h"

extern "C" int strcmp(const char *a, const char *b)
{
    return str::compare(a, b, SIZE_MAX);
}
