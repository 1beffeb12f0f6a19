/* Case-blind comparison in the C locale: the difference of the first
 * letters that differ, both in lower case, as unsigned chars. */
#include <ctype.h>
#include <strings.h>

int strncasecmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; n--, p++, q++) {
        int d = tolower(*p) - tolower(*q);
        if (d || !*p)
            return d;
    }
    return 0;
}

int strcasecmp(const char *a, const char *b) { return strncasecmp(a, b, (size_t)-1); }
