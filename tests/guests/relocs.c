/* A guest whose output and result are right only when its relocations have
 * been applied: pointers in data to code, strings, data and bss, and string
 * addresses in code. It prints through the table and returns 42. */
#include <stdio.h>
#include <string.h>

static int counter;
int base = 40;
const char *words[] = {"alpha", "beta", "gamma"};
int *cells[] = {&base, &counter};
static int add(int a, int b) { return a + b; }
int (*ops[])(int, int) = {add};

int main(int argc, char **argv)
{
    counter = 2;
    for (int i = 0; i < 3; i++)
        printf("%s%s", words[i], i < 2 ? " " : "\n");
    printf("%s has %d argument(s)\n", argv[0], argc - 1);
    return ops[0](*cells[0], *cells[1]) + (int)strlen(words[2]) - 5;
}
