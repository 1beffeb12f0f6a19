/*
 * Searches n bytes for the terminator; without one the length is n.
 */
#include <string.h>

extern "C" size_t strnlen(const char *s, size_t n)
{
    const char *end = static_cast<const char *>(memchr(s, 0, n));
    return end ? static_cast<size_t>(end - s) : n;
}
