/* Takes a block of the heap and uses all of it, for the tests of the heap's
 * size: "heap.exe N" mallocs N megabytes (10^6 bytes), writes every page of
 * the block and reads it back, and prints "N MB" then; "no N MB" and status 1
 * when malloc gives none. */
#include <stdio.h>
#include <stdlib.h>

#define PAGE 4096

int main(int argc, char **argv)
{
    unsigned long mb = argc > 1 ? strtoul(argv[1], 0, 10) : 0;
    size_t size = mb * 1000000;
    unsigned char *block = malloc(size);
    if (!block) {
        printf("no %lu MB\n", mb);
        return 1;
    }
    for (size_t i = 0; i < size; i += PAGE)
        block[i] = (unsigned char)(i / PAGE);
    block[size - 1] = 0xA5;
    for (size_t i = 0; i < size; i += PAGE)
        if (block[i] != (unsigned char)(i / PAGE)) {
            printf("page %lu lost its byte\n", (unsigned long)(i / PAGE));
            return 2;
        }
    printf("%lu MB\n", mb);
    return block[size - 1] == 0xA5 ? 0 : 3;
}
