/* The standard streams as a program uses them, for the tests of how the
 * front ends set them up. The first argument says what it does:
 *   lines N HOW  prints the numbers 0 to N-1, one a line, then ends as HOW
 *                says: "return" (status 0), "exit" (status 3), "fault" (a
 *                write through a null pointer) or "wait" (says "ready" on
 *                standard error and reads standard input to its end, for a
 *                signal from outside; then status 0)
 *   echo         copies standard input to standard output line by line
 *   line         copies one line
 *   copy         copies standard input to standard output in blocks */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void null_write(void)
{
    volatile int *volatile p = 0;
    *p = 1;
}

static int lines(int n, const char *how)
{
    for (int i = 0; i < n; i++)
        printf("%d\n", i);
    if (!strcmp(how, "exit"))
        exit(3);
    if (!strcmp(how, "fault"))
        null_write();
    if (!strcmp(how, "wait")) {
        fputs("ready\n", stderr);
        while (getchar() != EOF)
            ;
    }
    return 0;
}

int main(int argc, char **argv)
{
    const char *what = argc > 1 ? argv[1] : "";
    char block[1000];
    if (!strcmp(what, "lines") && argc > 3)
        return lines(atoi(argv[2]), argv[3]);
    if (!strcmp(what, "echo") || !strcmp(what, "line")) {
        while (fgets(block, sizeof block, stdin) && (fputs(block, stdout), strcmp(what, "line")))
            ;
        return 0;
    }
    if (!strcmp(what, "copy")) {
        size_t n;
        while ((n = fread(block, 1, sizeof block, stdin)) > 0)
            fwrite(block, 1, n, stdout);
        return 0;
    }
    fputs("usage: stdstreams.exe lines N return|exit|fault|wait | echo | line | copy\n", stderr);
    return 99;
}
