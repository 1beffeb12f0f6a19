/* An ordinary C program run as a tosk guest: it greets, lists its
 * arguments and returns their count, which the host reports. */
#include <stdio.h>

int main(int argc, char **argv)
{
    printf("Hello from a tosk guest!\n");
    for (int i = 0; i < argc; i++)
        printf("argument %d: %s\n", i, argv[i]);
    return argc;
}
