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

/* One loop per function, each calling it directly: a pointer to the
 * function would add an indirect call to every one. */
#define ONE(f)                                   \
    static double loop_##f(long count)           \
    {                                            \
        double sum = 0;                          \
        for (long i = 0; i < count; i++)         \
            sum += f(xs[i & (SPREAD - 1)]);      \
        return sum;                              \
    }
#define ONE_FLOAT(f)                             \
    static double loop_##f(long count)           \
    {                                            \
        double sum = 0;                          \
        for (long i = 0; i < count; i++)         \
            sum += f(xfs[i & (SPREAD - 1)]);     \
        return sum;                              \
    }
#define TWO(f)                                                     \
    static double loop_##f(long count)                             \
    {                                                              \
        double sum = 0;                                            \
        for (long i = 0; i < count; i++)                           \
            sum += f(xs[i & (SPREAD - 1)], ys[i & (SPREAD - 1)]);  \
        return sum;                                                \
    }

ONE(sin) ONE(cos) ONE(tan) ONE(exp) ONE(log) ONE(cbrt) ONE(sqrt) ONE(floor)
TWO(pow) TWO(atan2) TWO(hypot) TWO(fmod)
ONE_FLOAT(sinf) ONE_FLOAT(expf) ONE_FLOAT(logf)

static const struct {
    const char *name;
    double (*loop)(long);
    int arguments;
} functions[] = {
    {"sin", loop_sin, 1},     {"cos", loop_cos, 1},     {"tan", loop_tan, 1},
    {"exp", loop_exp, 1},     {"log", loop_log, 1},     {"pow", loop_pow, 2},
    {"atan2", loop_atan2, 2}, {"hypot", loop_hypot, 2}, {"cbrt", loop_cbrt, 1},
    {"fmod", loop_fmod, 2},   {"sqrt", loop_sqrt, 1},   {"floor", loop_floor, 1},
    {"sinf", loop_sinf, 1},   {"expf", loop_expf, 1},   {"logf", loop_logf, 1},
};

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
