/* Prints its argument count and each argument in brackets; returns the count. */
#include <stdio.h>

int main(int argc, char **argv)
{
    printf("%d", argc);
    for (int i = 0; i < argc; i++)
        printf(" [%s]", argv[i]);
    printf(argv[argc] ? " unterminated\n" : "\n");
    return argc;
}
