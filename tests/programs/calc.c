/* calc: an expression evaluator in ordinary C, for comparing a guest's
 * output with the same source built against the platform's C library. Each
 * line of standard input is an expression of numbers, + - * / % ^, unary
 * minus, parentheses, the constants pi and e, and the functions of <math.h>
 * below; each result is printed with %.10g, or an error with its column. */
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Evaluates each input line by recursive descent, computing values while parsing instead of
   building a tree. Control runs from expression through term, power and unary to primary, which
   returns to expression for parentheses and, through call, for function arguments. These functions
   share the cursor p, which take advances past matched characters. After a failure they carry on
   with a NaN and the message stays in error, so main must reset p, start and error before each
   line. */
static const char *p, *start;
static const char *error;

/* The arity tells which pointer is set: one for 1, two for 2. The other is null, so call must test
   arity first. */
struct function {
    const char *name;
    int arity;
    double (*one)(double);
    double (*two)(double, double);
};

static const struct function functions[] = {
    {"sin", 1, sin, 0},     {"cos", 1, cos, 0},     {"tan", 1, tan, 0},     {"asin", 1, asin, 0},
    {"acos", 1, acos, 0},   {"atan", 1, atan, 0},   {"sinh", 1, sinh, 0},   {"cosh", 1, cosh, 0},
    {"tanh", 1, tanh, 0},   {"exp", 1, exp, 0},     {"log", 1, log, 0},     {"log10", 1, log10, 0},
    {"log2", 1, log2, 0},   {"sqrt", 1, sqrt, 0},   {"cbrt", 1, cbrt, 0},   {"fabs", 1, fabs, 0},
    {"floor", 1, floor, 0}, {"ceil", 1, ceil, 0},   {"round", 1, round, 0}, {"trunc", 1, trunc, 0},
    {"erf", 1, erf, 0},     {"tgamma", 1, tgamma, 0}, {"lgamma", 1, lgamma, 0},
    {"pow", 2, 0, pow},     {"atan2", 2, 0, atan2}, {"hypot", 2, 0, hypot}, {"fmod", 2, 0, fmod},
    {"fmin", 2, 0, fmin},   {"fmax", 2, 0, fmax},
};

static double expression(void);

static void skip(void)
{
    while (isspace((unsigned char)*p))
        p++;
}

/* Blanks are skipped even when c does not match. As c is never the terminator, a match cannot move
   p past the end of the line. */
static int take(char c)
{
    skip();
    if (*p != c)
        return 0;
    p++;
    return 1;
}

static double fail(const char *what)
{
    /* Parsing goes on after a failure, so the first message is kept: "(" reports "number
       expected", not the ") expected" that follows. */
    if (!error)
        error = what;
    return NAN;
}

static double call(const struct function *f)
{
    if (!take('('))
        return fail("( expected");
    double a = expression(), b = 0;
    /* The comma expression stores the second argument and yields 0, so this fails only when the
       comma is missing. */
    if (f->arity == 2 && (!take(',') || (b = expression(), 0)))
        return fail(", expected");
    if (!take(')'))
        return fail(") expected");
    return f->arity == 1 ? f->one(a) : f->two(a, b);
}

static double primary(void)
{
    skip();
    if (take('(')) {
        double v = expression();
        return take(')') ? v : fail(") expected");
    }
    if (isalpha((unsigned char)*p)) {
        char name[16];
        size_t n = 0;
        /* Digits are accepted after the first letter, so log10 and atan2 are read whole. */
        while (isalnum((unsigned char)*p) && n < sizeof name - 1)
            name[n++] = *p++;
        name[n] = 0;
        if (!strcmp(name, "pi"))
            return acos(-1.0);
        if (!strcmp(name, "e"))
            return exp(1.0);
        for (size_t i = 0; i < sizeof functions / sizeof functions[0]; i++)
            if (!strcmp(name, functions[i].name))
                return call(&functions[i]);
        return fail("unknown name");
    }
    char *end;
    double v = strtod(p, &end);
    /* strtod leaves end at p when it converts nothing, as on an empty operand. */
    if (end == p)
        return fail("number expected");
    p = end;
    return v;
}

static double unary(void)
{
    if (take('-'))
        return -unary();
    if (take('+'))
        return unary();
    return primary();
}

/* The base comes from unary, so a minus binds tighter than the power: -2^2 is 4, while 2^3^2 is
   2^9 = 512. */
static double power(void)
{
    double base = unary();
    return take('^') ? pow(base, power()) : base;  /* right to left */
}

static double term(void)
{
    double v = power();
    for (;;) {
        if (take('*'))
            v *= power();
        else if (take('/'))
            v /= power();
        else if (take('%'))
            v = fmod(v, power());
        else
            return v;
    }
}

static double expression(void)
{
    double v = term();
    /* Looping groups to the left: 10-4-3 becomes 6, then 3. */
    for (;;) {
        if (take('+'))
            v += term();
        else if (take('-'))
            v -= term();
        else
            return v;
    }
}

int main(void)
{
    char line[256];
    int errors = 0;
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = 0;
        if (!line[0] || line[0] == '#')
            continue;
        p = start = line;
        error = NULL;
        double v = expression();
        skip();
        /* Without this check "1 2" would print 1 and ignore the rest. */
        if (!error && *p)
            error = "unexpected text";
        if (error) {
            printf("%s: %s at column %d\n", line, error, (int)(p - start) + 1);
            errors++;
        } else {
            if (isnan(v))  /* the sign of a NaN is the processor's, not C's */
                printf("%s = not a number\n", line);
            else
                printf("%s = %.10g%s\n", line, v, isinf(v) ? " (infinite)" : "");
        }
    }
    return errors;
}
