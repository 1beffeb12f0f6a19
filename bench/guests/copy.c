/* Copies the file named by its argument to the same name with ".copy"
 * appended, with fread and fwrite in 64 KiB blocks. */
#include <stdio.h>
#include <string.h>

static char block[65536];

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
