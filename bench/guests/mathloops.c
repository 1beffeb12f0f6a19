/* One <math.h> function in a loop, so that the call's own cost dominates.
 *
 * usage: math NAME COUNT LO HI [LO2 HI2]
 *
 * Calls NAME COUNT times on 1024 arguments spread at random over [LO, HI]
 * in turn (the functions of two take their second arguments from [LO2,
 * HI2]). Prints the sum of the results so that the work is not idle. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SPREAD 1024

static double xs[SPREAD], ys[SPREAD];
static float xfs[SPREAD];

/* The functions measured, each with the loop that calls it: one argument
 * from xs, two from xs and ys, or one float from xfs. */
#define FUNCTIONS(X)                                                       \
    X(sin, ONE) X(cos, ONE) X(tan, ONE) X(exp, ONE) X(log, ONE)            \
    X(pow, TWO) X(atan2, TWO) X(hypot, TWO) X(cbrt, ONE) X(fmod, TWO)      \
    X(sqrt, ONE) X(floor, ONE) X(sinf, ONE_FLOAT) X(expf, ONE_FLOAT)       \
    X(logf, ONE_FLOAT)

#define ONE(f) f(xs[i & (SPREAD - 1)])
#define TWO(f) f(xs[i & (SPREAD - 1)], ys[i & (SPREAD - 1)])
#define ONE_FLOAT(f) f(xfs[i & (SPREAD - 1)])
#define ARGUMENTS_ONE 1
#define ARGUMENTS_TWO 2
#define ARGUMENTS_ONE_FLOAT 1

/* One loop per function, each calling it directly: a pointer to the
 * function would add an indirect call to every one. */
#define LOOP(f, call)                            \
    static double loop_##f(long count)           \
    {                                            \
        double sum = 0;                          \
        for (long i = 0; i < count; i++)         \
            sum += call(f);                      \
        return sum;                              \
    }
FUNCTIONS(LOOP)

#define ENTRY(f, call) {#f, loop_##f, ARGUMENTS_##call},
static const struct {
    const char *name;
    double (*loop)(long);
    int arguments;
} functions[] = {FUNCTIONS(ENTRY)};

/* Evenly distributed in [lo, hi], the same on every target. */
static void spread(double *out, double lo, double hi, unsigned seed)
{
    for (int i = 0; i < SPREAD; i++) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        out[i] = lo + (hi - lo) * ((seed >> 8) / 16777216.0);
    }
}

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    for (size_t f = 0; f < sizeof functions / sizeof *functions; f++) {
        if (strcmp(argv[1], functions[f].name) != 0)
            continue;
        if (argc != 3 + 2 * functions[f].arguments)
            return 2;
        spread(xs, strtod(argv[3], NULL), strtod(argv[4], NULL), 2463534242u);
        if (functions[f].arguments == 2)
            spread(ys, strtod(argv[5], NULL), strtod(argv[6], NULL), 88675123u);
        for (int i = 0; i < SPREAD; i++)
            xfs[i] = (float)xs[i];
        printf("%.17g\n", functions[f].loop(atol(argv[2])));
        return 0;
    }
    return 2;
}
