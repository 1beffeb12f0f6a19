/* Prints one line: the whole-process cost of running a small program. */
#include <stdio.h>

int main(void)
{
    printf("hello, world\n");
    return 0;
}
