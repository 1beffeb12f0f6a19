#include <string.h>

extern "C" char *strcpy(char *__restrict dst, const char *__restrict src)
{
    memcpy(dst, src, strlen(src) + 1);
    return dst;
}
