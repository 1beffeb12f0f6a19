/* Reads the text file named by its argument line by line with fgets and
 * prints the number of lines and bytes. */
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    char line[512];
    FILE *in = argc > 1 ? fopen(argv[1], "r") : NULL;
    if (!in)
        return 1;
    unsigned long lines = 0, bytes = 0;
    while (fgets(line, sizeof line, in)) {
        lines++;
        bytes += strlen(line);
    }
    fclose(in);
    printf("%lu lines, %lu bytes\n", lines, bytes);
    return 0;
}
