#include <string.h>

// In the C locale, collation is byte order.
extern "C" {

int strcoll(const char *a, const char *b) { return strcmp(a, b); }

size_t strxfrm(char *dst, const char *src, size_t n)
{
    size_t length = strlen(src);
    if (length < n)
        memcpy(dst, src, length + 1);
    return length;
}

}
