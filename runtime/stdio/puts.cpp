/*
 * Sends text and newline separately; if the text fails, no newline follows.
 */
#include <stdio.h>

extern "C" int puts(const char *s)
{
    return fputs(s, stdout) == EOF || fputc('\n', stdout) == EOF ? EOF : 0;
}
