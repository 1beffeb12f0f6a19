/* Runs one of memcpy, memmove, memset, strlen and memchr over 1 MiB
 * buffers: the argument is "NAME,REPEATS". Prints a checksum so the work is
 * not idle. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SIZE (1 << 20)

int main(int argc, char **argv)
{
    const char *comma = argc > 1 ? strchr(argv[1], ',') : NULL;
    if (!comma)
        return 2;
    int repeats = atoi(comma + 1);
    size_t len = comma - argv[1];
    char *src = malloc(SIZE + 64), *dst = malloc(SIZE + 64);
    if (!src || !dst)
        return 1;
    for (int i = 0; i < SIZE; i++)
        src[i] = (char)('a' + i % 23);
    src[SIZE - 1] = 0;
    unsigned long sum = 0;
    for (int r = 0; r < repeats; r++) {
        /* Offsets that change with r keep the data from lining up the same way every time. */
        int o = r & 7;
        if (!strncmp(argv[1], "memcpy", len)) {
            memcpy(dst + o, src, SIZE);
            sum += (unsigned char)dst[o + r % SIZE];
        } else if (!strncmp(argv[1], "memmove", len)) {
            /* Within one buffer by 57 to 64 bytes, up and down in turn. */
            if (r & 1)
                memmove(dst + o, dst + 64, SIZE - 64);
            else
                memmove(dst + 64, dst + o, SIZE - 64);
            sum += (unsigned char)dst[64 + o];
        } else if (!strncmp(argv[1], "memset", len)) {
            memset(dst + o, r, SIZE);
            sum += (unsigned char)dst[SIZE - 1];
        } else if (!strncmp(argv[1], "strlen", len)) {
            sum += strlen(src + o);
        } else if (!strncmp(argv[1], "memchr", len)) {
            sum += (char *)memchr(src + o, 0, SIZE) - src;
        } else {
            return 2;
        }
    }
    printf("%lu\n", sum);
    return 0;
}
