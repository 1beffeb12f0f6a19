/* Ends as its arguments say, for the tests of what a front end makes of a
 * guest's result: "return N", "exit N" (from a nested call, so the status
 * comes back through slot 0), "abort", or "write TEXT" (exactly the text,
 * then return 0). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void leave(int status) { exit(status); }

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    int n = argc > 2 ? atoi(argv[2]) : 0;
    if (!strcmp(how, "return"))
        return n;
    if (!strcmp(how, "exit"))
        leave(n);
    if (!strcmp(how, "abort"))
        abort();
    if (!strcmp(how, "write") && argc > 2) {
        fputs(argv[2], stdout);
        return 0;
    }
    fputs("usage: result.exe return N | exit N | abort | write TEXT\n", stderr);
    return 99;
}
