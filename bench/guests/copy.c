/* Copies the file named by its argument to the same name with ".copy"
 * appended, with fread and fwrite in 64 KiB blocks. Built with PAGE_ALIGNED,
 * the block starts on a page of its own: under qemu, reading into a page that
 * also holds translated code makes qemu translate that code again. */
#include <stdio.h>
#include <string.h>

#ifdef PAGE_ALIGNED
static char block[65536] __attribute__((aligned(4096)));
#else
static char block[65536];
#endif

int main(int argc, char **argv)
{
    char name[512];
    if (argc < 2 || strlen(argv[1]) > sizeof name - 6)
        return 2;
    strcpy(name, argv[1]);
    strcat(name, ".copy");
    FILE *in = fopen(argv[1], "rb"), *out = fopen(name, "wb");
    if (!in || !out)
        return 1;
    size_t n;
    while ((n = fread(block, 1, sizeof block, in)) > 0)
        if (fwrite(block, 1, n, out) != n)
            return 1;
    fclose(in);
    return fclose(out) != 0;
}
