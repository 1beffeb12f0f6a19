/* The reference for tests/e2e/test_printf.py: the protocol of
 * tests/runtime/printf_driver.cpp, answered by the build machine's own C
 * library. The test rewrites each case for this machine's type sizes. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Answers each input line with one snprintf call: hex fields are decoded, a type letter picks the
   C type of the value, and the reply gives the return value, the text in hex and whether the 16
   bytes past the given size kept their fill. A line lacking any of the seven fields ends the run
   with status 1. */
#define BUFFER (1 << 17)
#define UNTOUCHED 0x7f

static char text[BUFFER + 16];

static int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

/* Decodes in place: the write index n never passes the read index 2n. An odd last digit is
   dropped. */
static size_t bytes(char *s)
{
    size_t n = 0;
    for (; s[2 * n] && s[2 * n + 1]; n++)
        s[n] = (char)(hexValue(s[2 * n]) << 4 | hexValue(s[2 * n + 1]));
    s[n] = 0;
    return n;
}

static uint64_t number(const char *s)
{
    uint64_t v = 0;
    for (; *s; s++)
        v = v << 4 | hexValue(*s);
    return v;
}

/* The digits come most significant byte first and are reversed for little-endian memory:
   3ff0000000000000 puts 3f in b[7], giving 1.0. */
static void floating(char *s, void *v, size_t size)
{
    size_t n = bytes(s);
    unsigned char b[16] = {0};
    for (size_t i = 0; i < n && i < sizeof b; i++)
        b[i] = (unsigned char)s[n - 1 - i];
    memcpy(v, b, size);
}

#define CALL(v) (stars == 0 ? snprintf(text, size, format, v) \
                 : stars == 1 ? snprintf(text, size, format, star[0], v) \
                 : snprintf(text, size, format, star[0], star[1], v))

int main(void)
{
    char *line = NULL;
    size_t cap = 0;
    while (getline(&line, &cap, stdin) > 0) {
        char format[8192], type[4], value[8192];
        size_t size;
        int stars, star[2];
        if (sscanf(line, "%zu %8191s %d %d %d %3s %8191s", &size, format, &stars, &star[0], &star[1],
                   type, value) != 7)
            return 1;
        /* Keeps the 16 guard bytes inside text. */
        if (size > BUFFER)
            size = BUFFER;
        bytes(format);
        memset(text, UNTOUCHED, size + 16);
        int r;
        /* The prefix keeps the field non-empty for sscanf even when the value is an empty string. */
        char *v = value + 1; /* past the "v" */
        switch (type[0]) {
        case 'i': r = CALL((int)number(v)); break;
        case 'l': r = CALL((long long)number(v)); break;
        case 'd': { double d; floating(v, &d, sizeof d); r = CALL(d); break; }
        /* Only ten bytes carry the x87 value; the rest stay zero from the initializer. */
        case 'D': { long double d = 0; floating(v, &d, 10); r = CALL(d); break; }
        case 's': bytes(v); r = CALL((const char *)v); break;
        case 'z': r = CALL((const char *)NULL); break;
        case 'p': r = CALL((void *)(uintptr_t)number(v)); break;
        default: r = CALL(0); break;
        }
        int intact = 1;
        for (size_t i = size; i < size + 16; i++)
            intact &= (unsigned char)text[i] == UNTOUCHED;
        printf("%d x", r);
        /* Size 0 leaves text unterminated, so the bound is tested first. */
        for (size_t i = 0; i < size && text[i]; i++)
            printf("%02x", (unsigned char)text[i]);
        printf(" %d\n", intact);
    }
    return 0;
}
