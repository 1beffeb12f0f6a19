#include <errno.h>
#include <stdio.h>
#include <string.h>

// To standard output: "s: " when s has text, then the text for errno.
extern "C" void perror(const char *s)
{
    if (s && *s) {
        fputs(s, stdout);
        fputs(": ", stdout);
    }
    fputs(strerror(errno), stdout);
}
