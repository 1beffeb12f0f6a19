/* Type-generic math: each macro calls the <math.h> function of its name for
 * the type of its arguments, the float one (sinf) for float arguments, the
 * double one for double and integer arguments; with several generic
 * arguments, double when any of them is double or an integer.
 *
 * <math.h> has no long double functions, so a long double argument (or a
 * complex one: there is no <complex.h>) selects none and is an error at
 * compile time, never a silent double. C only: _Generic. */
#ifndef _TGMATH_H
#define _TGMATH_H

#include <math.h>

/* What an argument counts as: 0.0f for a float, 0.0 for a double or an
 * integer of any type. */
#define __tg_real(x) _Generic((x), float: 0.0f, double: 0.0, _Bool: 0.0, char: 0.0, \
    signed char: 0.0, unsigned char: 0.0, short: 0.0, unsigned short: 0.0, int: 0.0, \
    unsigned: 0.0, long: 0.0, unsigned long: 0.0, long long: 0.0, unsigned long long: 0.0)
/* The function that fn names for the type of t. */
#define __tg_function(fn, t) _Generic((t), float: fn##f, double: fn)
#define __tg1(fn, x) __tg_function(fn, __tg_real(x))
#define __tg2(fn, x, y) __tg_function(fn, __tg_real(x) + __tg_real(y))
#define __tg3(fn, x, y, z) __tg_function(fn, __tg_real(x) + __tg_real(y) + __tg_real(z))

#define acos(x) __tg1(acos, x)(x)
#define asin(x) __tg1(asin, x)(x)
#define atan(x) __tg1(atan, x)(x)
#define acosh(x) __tg1(acosh, x)(x)
#define asinh(x) __tg1(asinh, x)(x)
#define atanh(x) __tg1(atanh, x)(x)
#define cos(x) __tg1(cos, x)(x)
#define sin(x) __tg1(sin, x)(x)
#define tan(x) __tg1(tan, x)(x)
#define cosh(x) __tg1(cosh, x)(x)
#define sinh(x) __tg1(sinh, x)(x)
#define tanh(x) __tg1(tanh, x)(x)
#define exp(x) __tg1(exp, x)(x)
#define exp2(x) __tg1(exp2, x)(x)
#define expm1(x) __tg1(expm1, x)(x)
#define log(x) __tg1(log, x)(x)
#define log2(x) __tg1(log2, x)(x)
#define log10(x) __tg1(log10, x)(x)
#define log1p(x) __tg1(log1p, x)(x)
#define logb(x) __tg1(logb, x)(x)
#define ilogb(x) __tg1(ilogb, x)(x)
#define sqrt(x) __tg1(sqrt, x)(x)
#define cbrt(x) __tg1(cbrt, x)(x)
#define fabs(x) __tg1(fabs, x)(x)
#define erf(x) __tg1(erf, x)(x)
#define erfc(x) __tg1(erfc, x)(x)
#define lgamma(x) __tg1(lgamma, x)(x)
#define tgamma(x) __tg1(tgamma, x)(x)
#define ceil(x) __tg1(ceil, x)(x)
#define floor(x) __tg1(floor, x)(x)
#define trunc(x) __tg1(trunc, x)(x)
#define round(x) __tg1(round, x)(x)
#define lround(x) __tg1(lround, x)(x)
#define llround(x) __tg1(llround, x)(x)
#define rint(x) __tg1(rint, x)(x)
#define lrint(x) __tg1(lrint, x)(x)
#define llrint(x) __tg1(llrint, x)(x)
#define nearbyint(x) __tg1(nearbyint, x)(x)

/* Generic in the first argument only. */
#define frexp(x, exponent) __tg1(frexp, x)(x, exponent)
#define ldexp(x, exponent) __tg1(ldexp, x)(x, exponent)
#define scalbn(x, exponent) __tg1(scalbn, x)(x, exponent)
#define scalbln(x, exponent) __tg1(scalbln, x)(x, exponent)
#define nexttoward(x, y) __tg1(nexttoward, x)(x, y)

#define atan2(y, x) __tg2(atan2, y, x)(y, x)
#define pow(x, y) __tg2(pow, x, y)(x, y)
#define hypot(x, y) __tg2(hypot, x, y)(x, y)
#define fmod(x, y) __tg2(fmod, x, y)(x, y)
#define remainder(x, y) __tg2(remainder, x, y)(x, y)
#define remquo(x, y, quo) __tg2(remquo, x, y)(x, y, quo)
#define copysign(x, y) __tg2(copysign, x, y)(x, y)
#define nextafter(x, y) __tg2(nextafter, x, y)(x, y)
#define fdim(x, y) __tg2(fdim, x, y)(x, y)
#define fmax(x, y) __tg2(fmax, x, y)(x, y)
#define fmin(x, y) __tg2(fmin, x, y)(x, y)
#define fma(x, y, z) __tg3(fma, x, y, z)(x, y, z)

#endif
