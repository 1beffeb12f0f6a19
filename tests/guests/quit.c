/* A guest that ends through exit with the status named by its argument,
 * from inside a nested call, so the status must come back through slot 0. */
#include <stdio.h>
#include <stdlib.h>

static void leave(int status)
{
    printf("quitting with %d\n", status);
    exit(status);
}

int main(int argc, char **argv)
{
    leave(argc > 1 ? atoi(argv[1]) : 0);
    printf("not reached\n");
    return 99;
}
