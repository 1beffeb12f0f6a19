/* The reference for test_scan.py: the build machine's own C library, fed
 * the same lines as tests/runtime/scan_driver.cpp and answering in the same
 * form. Built with the host compiler at test time; x86-64 long double is the
 * x87 format that i386 has.
 *
 *   D <text>            strtod, strtof, strtold, atof, as the driver
 *   I <base> <text>     strtoll, strtoull: "value end errno" each; end is -1
 *                       when the library leaves the end pointer alone
 *   S <format> <text> <items>   sscanf, as the driver
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char *decode(char *f)
{
    size_t n = 0;
    if (strcmp(f, ".") == 0) {
        f[0] = 0;
        return f;
    }
    for (char *p = f; p[0] && p[1]; p += 2) {
        unsigned v;
        sscanf(p, "%2x", &v);
        f[n++] = (char)v;
    }
    f[n] = 0;
    return f;
}

static void bytes(const void *p, unsigned size)
{
    const unsigned char *b = p;
    while (size--)
        printf("%02x", b[size]);
}

static char blocks[16][512];

int main(void)
{
    static char line[1 << 20];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        char *op = strtok(line, " ");
        if (!op) {
            putchar('\n');
            continue;
        }
        if (strcmp(op, "D") == 0) {
            const char *s = decode(strtok(NULL, " "));
            char *end;
            errno = 0;
            double d = strtod(s, &end);
            bytes(&d, 8);
            printf(" %d %d ", (int)(end - s), errno);
            errno = 0;
            float f = strtof(s, &end);
            bytes(&f, 4);
            printf(" %d %d ", (int)(end - s), errno);
            errno = 0;
            long double l = strtold(s, &end);
            bytes(&l, 10);
            printf(" %d %d ", (int)(end - s), errno);
            d = atof(s);
            bytes(&d, 8);
        } else if (strcmp(op, "I") == 0) {
            int base = atoi(strtok(NULL, " "));
            const char *s = decode(strtok(NULL, " "));
            char *end = NULL;
            errno = 0;
            long long v = strtoll(s, &end, base);
            printf("%lld %ld %d ", v, end ? (long)(end - s) : -1L, errno);
            end = NULL;
            errno = 0;
            unsigned long long u = strtoull(s, &end, base);
            printf("%llu %ld %d", u, end ? (long)(end - s) : -1L, errno);
        } else if (strcmp(op, "S") == 0) {
            const char *format = decode(strtok(NULL, " "));
            const char *s = decode(strtok(NULL, " "));
            char *items = strtok(NULL, " ");
            char (*p)[512] = blocks;
            memset(blocks, 0xa5, sizeof blocks);
            int r = sscanf(s, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9],
                           p[10], p[11], p[12], p[13], p[14], p[15]);
            printf("%d", r);
            for (int k = 0; items && *items; k++) {
                char *item = items;
                items += strcspn(items, ",");
                if (*items)
                    *items++ = 0;
                unsigned size = (unsigned)atoi(item + 1);
                unsigned char *b = (unsigned char *)blocks[k];
                if (b[0] == 0xa5 && (*item == 's' || memcmp(b, b + 1, size - 1) == 0))
                    printf(" -");
                else if (*item == 's') {
                    printf(" %s", *b ? "" : ".");
                    for (; *b; b++)
                        printf("%02x", *b);
                } else {
                    putchar(' ');
                    bytes(b, size);
                }
            }
        }
        putchar('\n');
    }
    return 0;
}
