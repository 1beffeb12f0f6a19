#ifndef _MATH_H
#define _MATH_H

#include "_cdefs.h"

/* Every function is within 1 ulp of the correctly rounded result. sqrt,
 * fma, fdim, ldexp, scalbn and scalbln are correctly rounded, and the
 * functions whose result is always representable are exact: the rounding
 * functions, fmod, remainder, remquo, modf, frexp, fabs, copysign, fmin,
 * fmax, ilogb, logb, nextafter. Rounding is to nearest: the library has no
 * <fenv.h>.
 *
 * Errors are reported in errno alone (math_errhandling is MATH_ERRNO): a
 * domain error stores EDOM and returns NaN; a pole error or an overflow
 * stores ERANGE and returns an infinity; an underflow, a result that is
 * subnormal or zero where the exact result is not zero, stores ERANGE. Of
 * the exact functions only nextafter and nexttoward have range errors, and
 * fdim has overflow alone. ilogb of zero, an infinity or a NaN is a domain
 * error, and so is lrint, llrint, lround or llround of a value outside the
 * result type, which then returns the type's minimum. A NaN argument gives
 * a NaN without an error, but where C fixes the result for every value of
 * it (pow(NaN, 0) is 1, hypot(inf, NaN) inf, fmax(NaN, x) x). nan(tag)
 * ignores tag.
 *
 * The long double forms are left out: on i386 long double is the x87 80-bit
 * format, and the double functions are not within 1 ulp of it. */

#define HUGE_VAL (__builtin_huge_val())
#define HUGE_VALF (__builtin_huge_valf())
#define HUGE_VALL (__builtin_huge_vall())
#define INFINITY (__builtin_inff())
#define NAN (__builtin_nanf(""))

#define FP_NAN 0
#define FP_INFINITE 1
#define FP_ZERO 2
#define FP_SUBNORMAL 3
#define FP_NORMAL 4

#define FP_ILOGB0 (-2147483647 - 1)
#define FP_ILOGBNAN 2147483647

/* The constants of glibc's default dialect and of X/Open, as double
 * literals; X/Open's MAXFLOAT; with _GNU_SOURCE the constants as float and
 * long double ones too (M_PIf, M_PIl). */
#ifdef __TOSK_MISC_OR_XOPEN
#define M_E 2.71828182845904523536028747135266250         /* e */
#define M_LOG2E 1.44269504088896340735992468100189214     /* log2(e) */
#define M_LOG10E 0.434294481903251827651128918916605082   /* log10(e) */
#define M_LN2 0.693147180559945309417232121458176568      /* log(2) */
#define M_LN10 2.30258509299404568401799145468436421      /* log(10) */
#define M_PI 3.14159265358979323846264338327950288        /* pi */
#define M_PI_2 1.57079632679489661923132169163975144      /* pi/2 */
#define M_PI_4 0.785398163397448309615660845819875721     /* pi/4 */
#define M_1_PI 0.318309886183790671537767526745028724     /* 1/pi */
#define M_2_PI 0.636619772367581343075535053490057448     /* 2/pi */
#define M_2_SQRTPI 1.12837916709551257389615890312154517  /* 2/sqrt(pi) */
#define M_SQRT2 1.41421356237309504880168872420969808     /* sqrt(2) */
#define M_SQRT1_2 0.707106781186547524400844362104849039  /* 1/sqrt(2) */
#endif
#if defined(__tosk__) && (defined(_XOPEN_SOURCE) || defined(_GNU_SOURCE))
#define MAXFLOAT 3.40282347e+38F
#endif
#if defined(__tosk__) && defined(_GNU_SOURCE)
#define __TOSK_SUFFIXED(x, suffix) __TOSK_PASTE(x, suffix)
#define __TOSK_PASTE(x, suffix) x##suffix
#define M_Ef __TOSK_SUFFIXED(M_E, F)
#define M_LOG2Ef __TOSK_SUFFIXED(M_LOG2E, F)
#define M_LOG10Ef __TOSK_SUFFIXED(M_LOG10E, F)
#define M_LN2f __TOSK_SUFFIXED(M_LN2, F)
#define M_LN10f __TOSK_SUFFIXED(M_LN10, F)
#define M_PIf __TOSK_SUFFIXED(M_PI, F)
#define M_PI_2f __TOSK_SUFFIXED(M_PI_2, F)
#define M_PI_4f __TOSK_SUFFIXED(M_PI_4, F)
#define M_1_PIf __TOSK_SUFFIXED(M_1_PI, F)
#define M_2_PIf __TOSK_SUFFIXED(M_2_PI, F)
#define M_2_SQRTPIf __TOSK_SUFFIXED(M_2_SQRTPI, F)
#define M_SQRT2f __TOSK_SUFFIXED(M_SQRT2, F)
#define M_SQRT1_2f __TOSK_SUFFIXED(M_SQRT1_2, F)
#define M_El __TOSK_SUFFIXED(M_E, L)
#define M_LOG2El __TOSK_SUFFIXED(M_LOG2E, L)
#define M_LOG10El __TOSK_SUFFIXED(M_LOG10E, L)
#define M_LN2l __TOSK_SUFFIXED(M_LN2, L)
#define M_LN10l __TOSK_SUFFIXED(M_LN10, L)
#define M_PIl __TOSK_SUFFIXED(M_PI, L)
#define M_PI_2l __TOSK_SUFFIXED(M_PI_2, L)
#define M_PI_4l __TOSK_SUFFIXED(M_PI_4, L)
#define M_1_PIl __TOSK_SUFFIXED(M_1_PI, L)
#define M_2_PIl __TOSK_SUFFIXED(M_2_PI, L)
#define M_2_SQRTPIl __TOSK_SUFFIXED(M_2_SQRTPI, L)
#define M_SQRT2l __TOSK_SUFFIXED(M_SQRT2, L)
#define M_SQRT1_2l __TOSK_SUFFIXED(M_SQRT1_2, L)
#endif

#define MATH_ERRNO 1
#define MATH_ERREXCEPT 2
#define math_errhandling MATH_ERRNO

/* The types the compiler evaluates float and double expressions in. */
#if __FLT_EVAL_METHOD__ == 2
typedef long double float_t;
typedef long double double_t;
#elif __FLT_EVAL_METHOD__ == 1
typedef double float_t;
typedef double double_t;
#else
typedef float float_t;
typedef double double_t;
#endif

#define fpclassify(x) __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
#define isfinite(x) __builtin_isfinite(x)
#define isinf(x) __builtin_isinf(x)
#define isnan(x) __builtin_isnan(x)
#define isnormal(x) __builtin_isnormal(x)
#define signbit(x) __builtin_signbit(x)
#define isgreater(x, y) __builtin_isgreater(x, y)
#define isgreaterequal(x, y) __builtin_isgreaterequal(x, y)
#define isless(x, y) __builtin_isless(x, y)
#define islessequal(x, y) __builtin_islessequal(x, y)
#define islessgreater(x, y) __builtin_islessgreater(x, y)
#define isunordered(x, y) __builtin_isunordered(x, y)

__BEGIN_DECLS

double sin(double x);
float sinf(float x);
double cos(double x);
float cosf(float x);
double tan(double x);
float tanf(float x);
double asin(double x);
float asinf(float x);
double acos(double x);
float acosf(float x);
double atan(double x);
float atanf(float x);
double atan2(double y, double x);
float atan2f(float y, float x);

double sinh(double x);
float sinhf(float x);
double cosh(double x);
float coshf(float x);
double tanh(double x);
float tanhf(float x);
double asinh(double x);
float asinhf(float x);
double acosh(double x);
float acoshf(float x);
double atanh(double x);
float atanhf(float x);

double exp(double x);
float expf(float x);
double exp2(double x);
float exp2f(float x);
double expm1(double x);
float expm1f(float x);
double log(double x);
float logf(float x);
double log2(double x);
float log2f(float x);
double log10(double x);
float log10f(float x);
double log1p(double x);
float log1pf(float x);
double pow(double x, double y);
float powf(float x, float y);
double sqrt(double x);
float sqrtf(float x);
double cbrt(double x);
float cbrtf(float x);
double hypot(double x, double y);
float hypotf(float x, float y);

double erf(double x);
float erff(float x);
double erfc(double x);
float erfcf(float x);
double tgamma(double x);
float tgammaf(float x);
double lgamma(double x);
float lgammaf(float x);

double floor(double x);
float floorf(float x);
double ceil(double x);
float ceilf(float x);
double trunc(double x);
float truncf(float x);
double round(double x);
float roundf(float x);
long lround(double x);
long lroundf(float x);
long long llround(double x);
long long llroundf(float x);
double rint(double x);
float rintf(float x);
double nearbyint(double x);
float nearbyintf(float x);
long lrint(double x);
long lrintf(float x);
long long llrint(double x);
long long llrintf(float x);

double fmod(double x, double y);
float fmodf(float x, float y);
double remainder(double x, double y);
float remainderf(float x, float y);
double remquo(double x, double y, int *quo);
float remquof(float x, float y, int *quo);
double modf(double x, double *integral);
float modff(float x, float *integral);
double frexp(double x, int *exponent);
float frexpf(float x, int *exponent);
double ldexp(double x, int exponent);
float ldexpf(float x, int exponent);
double scalbn(double x, int exponent);
float scalbnf(float x, int exponent);
double scalbln(double x, long exponent);
float scalblnf(float x, long exponent);
int ilogb(double x);
int ilogbf(float x);
double logb(double x);
float logbf(float x);

double fabs(double x);
float fabsf(float x);
double copysign(double x, double y);
float copysignf(float x, float y);
double fmin(double x, double y);
float fminf(float x, float y);
double fmax(double x, double y);
float fmaxf(float x, float y);
double fdim(double x, double y);
float fdimf(float x, float y);
double fma(double x, double y, double z);
float fmaf(float x, float y, float z);
double nextafter(double x, double y);
float nextafterf(float x, float y);
double nexttoward(double x, long double y);
float nexttowardf(float x, long double y);
double nan(const char *tag);
float nanf(const char *tag);

__END_DECLS

#endif
