/* The NaN of each invalid operation of <math.h>, printed and as bits: the
   same as the target's glibc build prints. (glibc's acos is left out: on
   i386 its NaN is positive where the processor's is negative.) */
#include <math.h>
#include <stdio.h>
#include <string.h>

static void show(const char *call, double r)
{
    unsigned long long b;
    memcpy(&b, &r, sizeof b);
    printf("%s %g %f %e %016llx\n", call, r, r, r, b);
}

static void showf(const char *call, float r)
{
    unsigned b;
    memcpy(&b, &r, sizeof b);
    printf("%s %g %08x\n", call, r, b);
}

int main(void)
{
    volatile double inf = INFINITY, m = -1;
    show("sqrt(-1)", sqrt(m));
    show("pow(-3.25,0.5)", pow(-3.25, 0.5));
    show("log(-1)", log(m));
    show("log2(-1)", log2(m));
    show("log10(-1)", log10(m));
    show("log1p(-2)", log1p(2 * m));
    show("asin(2)", asin(-2 * m));
    show("acosh(0.5)", acosh(0.5));
    show("atanh(2)", atanh(-2 * m));
    show("sin(inf)", sin(inf));
    show("cos(-inf)", cos(-inf));
    show("tan(inf)", tan(inf));
    show("fmod(1,0)", fmod(1, 0 * m));
    show("remainder(inf,1)", remainder(inf, 1));
    show("fma(inf,0,1)", fma(inf, 0, 1));
    show("tgamma(-1)", tgamma(m));
    show("inf-inf", inf - inf);
    show("nan(\"\")", nan(""));
    show("-nan(\"\")", -nan(""));
    showf("sqrtf(-1)", sqrtf(m));
    showf("logf(-1)", logf(m));
    showf("powf(-3.25,0.5)", powf(-3.25f, 0.5f));
    showf("sinf(inf)", sinf(inf));
    return 0;
}
