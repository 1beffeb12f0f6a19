/*
 * Copies a string into a block from malloc that the caller must free; null when malloc fails.
 */
#include <stdlib.h>
#include <string.h>

extern "C" {

char *strndup(const char *s, size_t n)
{
    size_t length = strnlen(s, n);
    char *copy = static_cast<char *>(malloc(length + 1));
    if (copy) {
        memcpy(copy, s, length);
        copy[length] = 0;
    }
    return copy;
}

// The largest size_t sets no practical limit, so the terminator ends the copy.
char *strdup(const char *s) { return strndup(s, static_cast<size_t>(-1)); }

}
