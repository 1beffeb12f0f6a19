/* Prints 1,000,000 formatted lines (integers, strings, doubles). With an
 * argument it writes them with fprintf to that file (fully buffered), with
 * none with printf to standard output. */
#include <stdio.h>

static const char *const names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};

int main(int argc, char **argv)
{
    FILE *out = stdout;
    if (argc > 1 && !(out = fopen(argv[1], "w"))) {
        printf("cannot open %s\n", argv[1]);
        return 1;
    }
    unsigned x = 12345;
    for (int i = 0; i < 1000000; i++) {
        x = x * 1103515245u + 12345u;
        fprintf(out, "%7d %-8s %10u %08x %.3f %g\n", i - 500000, names[i & 7], x, x >> 3,
                (double)(int)(x >> 12) / 1000.0, (double)i * 0.0625);
    }
    if (out != stdout)
        fclose(out);
    return 0;
}
