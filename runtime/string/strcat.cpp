/*
 * Copies src over dst's terminator, so dst needs room for both strings.
 */
#include <string.h>

extern "C" char *strcat(char *__restrict dst, const char *__restrict src)
{
    strcpy(dst + strlen(dst), src);
    return dst;
}
