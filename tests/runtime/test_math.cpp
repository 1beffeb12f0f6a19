// <math.h> on the cases C fixes exactly: signed zeros, infinities, NaNs,
// poles, the exact values, and what errno says for each (EDOM, ERANGE or
// nothing). Results compare by their bits, so -0 is not +0. The accuracy of
// ordinary arguments is tests/e2e/test_math.py's. On i386 the argument x87
// runs the library's x87 copy where the processor has SSE2 too.
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "tests/runtime/check.h"
#ifdef __i386__
#include "arch/i386/mathcopy.h"
#endif

namespace {

constexpr double inf = HUGE_VAL, qnan = __builtin_nan("");
constexpr float inff = HUGE_VALF, qnanf = __builtin_nanf("");
// The three share one significand, because halving a double only lowers its exponent; three
// quarters of pi needs digits of its own. The tables compare bit for bit, so acos(-1.0) has to
// return exactly this pi and not a neighbouring double.
constexpr double pi = 0x1.921fb54442d18p+1, halfPi = 0x1.921fb54442d18p+0, quarterPi = 0x1.921fb54442d18p-1;
constexpr double threeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr double least = 0x1p-1074;  // the smallest subnormal double

// The overload picks an integer of the argument's own width. Reading the bits tells apart what ==
// does not: -0.0 gives 0x8000000000000000 and +0.0 gives 0.
uint64_t bitsOf(double x) { return __builtin_bit_cast(uint64_t, x); }
uint32_t bitsOf(float x) { return __builtin_bit_cast(uint32_t, x); }

// Same value, sign of zero included; any NaN matches a NaN.
template <typename F> bool same(F a, F b) { return isnan(a) ? isnan(b) : bitsOf(a) == bitsOf(b); }

// Both F arguments must deduce to the same type, so a float result needs a float expectation. The
// errno value comes in as an argument, so nothing printed here can change what is judged. The line
// is that of the table row, not of this function.
template <typename F> void expect(const char *call, F got, F want, int error, int wantError, int line)
{
    // A right value with the wrong errno fails, and so does a right errno with the wrong value.
    bool ok = same(got, want) && error == wantError;
    // The details are printed only when the report comes back false. Widening a float to double is
    // exact, so %a shows the very value that was compared, while the raw bits tell one NaN from
    // another.
    if (!check::report(ok, call, __FILE__, line))
        printf("    got %a (%#llx) errno %d, expected %a errno %d\n", static_cast<double>(got),
               static_cast<unsigned long long>(bitsOf(got)), error, static_cast<double>(want), wantError);
}

// One table row: the function, its argument, the exact result and the errno it must leave, 0
// meaning untouched. Where a name such as sin has several overloads, the type of the function
// pointer selects the one for F.
template <typename F> struct Unary {
    const char *name;
    F (*f)(F);
    F x, want;
    int error;
    int line;
};

template <typename F> struct Binary {
    const char *name;
    F (*f)(F, F);
    F x, y, want;
    int error;
    int line;
};

// The array is taken by reference so that its length is deduced and the loop needs no end marker.
// The row type decides between this overload and the one for two arguments.
template <typename F, size_t N> void run(const Unary<F> (&cases)[N])
{
    for (const Unary<F> &c : cases) {
        // Library functions set errno on an error but do not clear it on success. Without this
        // reset, an ERANGE left by one row would fail the next row that expects 0.
        errno = 0;
        F r = c.f(c.x);
        // The longest %a of a double, such as -0x1.fffffffffffffp+1023, has 24 characters, so a
        // nine-letter name with its parentheses and the final zero takes 36 bytes.
        char call[64];
        snprintf(call, sizeof call, "%s(%a)", c.name, static_cast<double>(c.x));
        expect(call, r, c.want, errno, c.error, c.line);
    }
}

template <typename F, size_t N> void run(const Binary<F> (&cases)[N])
{
    for (const Binary<F> &c : cases) {
        errno = 0;
        F r = c.f(c.x, c.y);
        // Two arguments of up to 24 characters, a ten-letter name, the punctuation and the final
        // zero take 63 bytes.
        char call[80];
        snprintf(call, sizeof call, "%s(%a, %a)", c.name, static_cast<double>(c.x), static_cast<double>(c.y));
        expect(call, r, c.want, errno, c.error, c.line);
    }
}

// U(sqrt, 2.0, w, 0) becomes {"sqrt", sqrt, 2.0, w, 0, line}. __LINE__ expands where the macro is
// used, so a failure names its own row. The order must match the fields of Unary.
#define U(f, x, want, error) {#f, f, x, want, error, __LINE__}
#define B(f, x, y, want, error) {#f, f, x, y, want, error, __LINE__}

const Unary<double> unary[] = {
    // Trigonometric: zeros keep their sign, infinities are domain errors.
    U(sin, 0.0, 0.0, 0),
    U(sin, -0.0, -0.0, 0),
    U(sin, inf, qnan, EDOM),
    U(sin, -inf, qnan, EDOM),
    U(sin, qnan, qnan, 0),
    U(sin, 0x1p-1060, 0x1p-1060, ERANGE),
    U(cos, 0.0, 1.0, 0),
    U(cos, -0.0, 1.0, 0),
    U(cos, inf, qnan, EDOM),
    U(tan, -0.0, -0.0, 0),
    U(tan, -inf, qnan, EDOM),
    // Nearly multiples of pi/2: what is left of the argument after the
    // reduction is all of the result. The last is the double nearest to one.
    U(sin, pi, 0x1.1a62633145c07p-53, 0),
    U(cos, halfPi, 0x1.1a62633145c07p-54, 0),
    U(tan, halfPi, 0x1.d02967c31cdb5p+53, 0),
    U(cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61, 0),
    U(asin, -0.0, -0.0, 0),
    U(asin, 1.0, halfPi, 0),
    U(asin, -1.0, -halfPi, 0),
    U(asin, 0x1.0000000000001p+0, qnan, EDOM),
    U(acos, 1.0, 0.0, 0),
    U(acos, -1.0, pi, 0),
    U(acos, 0.0, halfPi, 0),
    U(acos, -2.0, qnan, EDOM),
    U(atan, -0.0, -0.0, 0),
    U(atan, inf, halfPi, 0),
    U(atan, -inf, -halfPi, 0),
    U(atan, 1.0, quarterPi, 0),
    // Hyperbolic.
    U(sinh, -0.0, -0.0, 0),
    U(sinh, -inf, -inf, 0),
    U(sinh, 711.0, inf, ERANGE),
    U(sinh, -711.0, -inf, ERANGE),
    U(cosh, -0.0, 1.0, 0),
    U(cosh, -inf, inf, 0),
    U(cosh, -711.0, inf, ERANGE),
    U(tanh, -0.0, -0.0, 0),
    U(tanh, inf, 1.0, 0),
    U(tanh, -inf, -1.0, 0),
    U(asinh, -0.0, -0.0, 0),
    U(asinh, -inf, -inf, 0),
    U(acosh, 1.0, 0.0, 0),
    U(acosh, inf, inf, 0),
    U(acosh, 0x1.fffffffffffffp-1, qnan, EDOM),
    U(acosh, -inf, qnan, EDOM),
    U(atanh, -0.0, -0.0, 0),
    U(atanh, 1.0, inf, ERANGE),
    U(atanh, -1.0, -inf, ERANGE),
    U(atanh, 1.5, qnan, EDOM),
    // Exponentials: overflow, underflow to a subnormal number and to zero.
    U(exp, -0.0, 1.0, 0),
    U(exp, -inf, 0.0, 0),
    U(exp, inf, inf, 0),
    U(exp, 1.0, 0x1.5bf0a8b145769p+1, 0),
    U(exp, 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023, 0),
    U(exp, 0x1.62e42fefa39f0p+9, inf, ERANGE),
    U(exp, -740.0, 0x0.0000000000055p-1022, ERANGE),
    U(exp, -746.0, 0.0, ERANGE),
    U(exp2, -0.0, 1.0, 0),
    U(exp2, -inf, 0.0, 0),
    U(exp2, 10.0, 1024.0, 0),
    U(exp2, -1.0, 0.5, 0),
    U(exp2, 1023.0, 0x1p1023, 0),
    U(exp2, 1024.0, inf, ERANGE),
    U(exp2, -1074.0, least, ERANGE),
    U(exp2, -1075.0, 0.0, ERANGE),
    U(exp2, -1022.0, DBL_MIN, 0),
    U(expm1, -0.0, -0.0, 0),
    U(expm1, -inf, -1.0, 0),
    U(expm1, inf, inf, 0),
    U(expm1, 710.0, inf, ERANGE),
    U(expm1, -50.0, -1.0, 0),
    U(expm1, 0x1p-1070, 0x1p-1070, ERANGE),
    // Logarithms: zero is a pole, negative numbers are outside the domain.
    U(log, 0.0, -inf, ERANGE),
    U(log, -0.0, -inf, ERANGE),
    U(log, 1.0, 0.0, 0),
    U(log, -1.0, qnan, EDOM),
    U(log, inf, inf, 0),
    U(log, -inf, qnan, EDOM),
    U(log, qnan, qnan, 0),
    U(log2, 1.0, 0.0, 0),
    U(log2, 8.0, 3.0, 0),
    U(log2, least, -1074.0, 0),
    U(log2, 0.0, -inf, ERANGE),
    U(log2, -0x1p-1074, qnan, EDOM),
    U(log10, 1.0, 0.0, 0),
    U(log10, -0.0, -inf, ERANGE),
    U(log10, inf, inf, 0),
    U(log1p, -0.0, -0.0, 0),
    U(log1p, -1.0, -inf, ERANGE),
    U(log1p, -2.0, qnan, EDOM),
    U(log1p, inf, inf, 0),
    U(log1p, 0x1p-1060, 0x1p-1060, ERANGE),
    // Roots.
    U(sqrt, -0.0, -0.0, 0),
    U(sqrt, inf, inf, 0),
    U(sqrt, -0x1p-1074, qnan, EDOM),
    U(sqrt, 0x1p-1074, 0x1p-537, 0),
    U(sqrt, 2.0, 0x1.6a09e667f3bcdp+0, 0),
    U(sqrt, 0x1.0000000000003p+0, 0x1.0000000000001p+0, 0),  // the root lies just below halfway
    U(cbrt, -0.0, -0.0, 0),
    U(cbrt, -inf, -inf, 0),
    U(cbrt, -27.0, -3.0, 0),
    U(cbrt, 0x1p-1074, 0x1p-358, 0),
    // Error and gamma functions.
    U(erf, -0.0, -0.0, 0),
    U(erf, inf, 1.0, 0),
    U(erf, -inf, -1.0, 0),
    U(erf, 0x1p-1073, 0x1p-1073, ERANGE),
    U(erf, 0x1p-1000, 0x1.20dd750429b6dp-1000, 0),
    U(erfc, -inf, 2.0, 0),
    U(erfc, inf, 0.0, 0),
    U(erfc, 0.0, 1.0, 0),
    U(erfc, 30.0, 0.0, ERANGE),
    U(tgamma, 0.0, inf, ERANGE),
    U(tgamma, -0.0, -inf, ERANGE),
    U(tgamma, -1.0, qnan, EDOM),
    U(tgamma, -inf, qnan, EDOM),
    U(tgamma, inf, inf, 0),
    U(tgamma, 5.0, 24.0, 0),
    U(tgamma, 1.0, 1.0, 0),
    U(tgamma, 172.0, inf, ERANGE),
    U(tgamma, -200.5, -0.0, ERANGE),
    U(tgamma, 0x1p-1074, inf, ERANGE),
    // 1/x lies just past the point halfway to its upper neighbour; the
    // -0.577 of gamma brings the result back below it.
    U(tgamma, 0x1.fffffffffffffp-61, 0x1p60, 0),
    U(lgamma, 1.0, 0.0, 0),
    U(lgamma, 2.0, 0.0, 0),
    U(lgamma, 0.0, inf, ERANGE),
    U(lgamma, -0.0, inf, ERANGE),
    U(lgamma, -3.0, inf, ERANGE),
    U(lgamma, -inf, inf, 0),
    U(lgamma, inf, inf, 0),
    U(lgamma, 0x1p1020, inf, ERANGE),
    // Rounding to integers: halfway cases, signed zeros, values already integral.
    U(floor, -0.0, -0.0, 0),
    U(floor, -0.5, -1.0, 0),
    U(floor, 0.5, 0.0, 0),
    U(floor, -inf, -inf, 0),
    U(floor, 0x1.fffffffffffffp+51, 0x1.ffffffffffffep+51, 0),
    U(floor, -0x1.fffffffffffffp+51, -0x1p52, 0),
    U(ceil, -0.5, -0.0, 0),
    U(ceil, 0.5, 1.0, 0),
    U(ceil, 0x1p-1074, 1.0, 0),
    U(ceil, 1e300, 1e300, 0),
    U(trunc, -0.7, -0.0, 0),
    U(trunc, -2.7, -2.0, 0),
    U(trunc, qnan, qnan, 0),
    U(round, 0.5, 1.0, 0),
    U(round, -0.5, -1.0, 0),
    U(round, 2.5, 3.0, 0),
    U(round, -0.49999999999999994, -0.0, 0),
    U(round, 0x1.fffffffffffffp+51, 0x1p52, 0),
    U(rint, 0.5, 0.0, 0),
    U(rint, -0.5, -0.0, 0),
    U(rint, 1.5, 2.0, 0),
    U(rint, 2.5, 2.0, 0),
    U(rint, -3.5, -4.0, 0),
    U(rint, 0x1.fffffffffffffp+51, 0x1p52, 0),
    U(rint, 0x1.ffffffffffffdp+51, 0x1.ffffffffffffcp+51, 0),
    U(nearbyint, 2.5, 2.0, 0),
    U(nearbyint, -0.0, -0.0, 0),
    // The exponent of x.
    U(logb, 0.0, -inf, ERANGE),
    U(logb, -inf, inf, 0),
    U(logb, least, -1074.0, 0),
    U(logb, -0x1.8p5, 5.0, 0),
    U(fabs, -0.0, 0.0, 0),
    U(fabs, -inf, inf, 0),
    // Results within 2^-12 ulp of a point halfway between two doubles, which
    // the x87's rounding to 64 bits puts on that point: rounded once all the
    // same, to the nearest.
    U(sin, 0x1.6bd07bb061c7dp+41, 0x1.fbf7a35b0a159p-1, 0),
    U(acos, -0x1.a738b0ed0682cp-1, 0x1.459ca92623b0dp+1, 0),
    U(exp, -0x1.059bd0c2e0702p+9, 0x1.1d6d9c1a429bfp-755, 0),
    U(log2, 0x1.019de7c3473f7p-367, -0x1.6efdacbd15d57p+8, 0),
    U(log1p, 0x1.3ad38bf2fd1aap+30, 0x1.5005285ed78f1p+4, 0),
    U(cbrt, 0x1.1ee06e3390dc7p-176, 0x1.4f04a848ff633p-59, 0),
};

// Expected values are rounded to float, not to double. expf(-100) is about 26.55 units of 2^-149
// and becomes 27 of them, which is 0x1.bp-145. The root of 1 + 3 * 2^-23 lies just below 1 + 1.5 *
// 2^-23, so sqrtf must round down to 0x1.000002p+0. truncf gets 8388607.5, the largest float with
// a fraction.
const Unary<float> unaryFloat[] = {
    U(sinf, -0.0f, -0.0f, 0),
    U(sinf, inff, qnanf, EDOM),
    U(cosf, -0.0f, 1.0f, 0),
    U(expf, 89.0f, inff, ERANGE),
    U(expf, -104.0f, 0.0f, ERANGE),
    U(expf, -100.0f, 0x1.bp-145f, ERANGE),
    U(exp2f, -149.0f, 0x1p-149f, ERANGE),
    U(exp2f, 127.0f, 0x1p127f, 0),
    U(exp2f, 128.0f, inff, ERANGE),
    U(logf, 0.0f, -inff, ERANGE),
    U(logf, -1.0f, qnanf, EDOM),
    U(log2f, 0x1p-149f, -149.0f, 0),
    U(sqrtf, -1.0f, qnanf, EDOM),
    U(sqrtf, 2.0f, 0x1.6a09e6p+0f, 0),
    U(sqrtf, 0x1.000006p+0f, 0x1.000002p+0f, 0),
    U(cbrtf, -8.0f, -2.0f, 0),
    U(tgammaf, 36.0f, inff, ERANGE),
    U(tgammaf, -0.0f, -inff, ERANGE),
    U(lgammaf, -2.0f, inff, ERANGE),
    U(erfcf, 11.0f, 0.0f, ERANGE),
    U(sinhf, 90.0f, inff, ERANGE),
    U(atanhf, -1.0f, -inff, ERANGE),
    U(floorf, -0.5f, -1.0f, 0),
    U(ceilf, -0.5f, -0.0f, 0),
    U(roundf, -2.5f, -3.0f, 0),
    U(rintf, 2.5f, 2.0f, 0),
    U(truncf, 0x1.fffffep22f, 0x1.fffffcp22f, 0),
    U(logbf, 0x1p-149f, -149.0f, 0),
    U(fabsf, -0.0f, 0.0f, 0),
};

const Binary<double> binary[] = {
    // atan2's signed zeros and infinities.
    B(atan2, 0.0, 0.0, 0.0, 0),
    B(atan2, -0.0, 0.0, -0.0, 0),
    B(atan2, 0.0, -0.0, pi, 0),
    B(atan2, -0.0, -0.0, -pi, 0),
    B(atan2, 0.0, -1.0, pi, 0),
    B(atan2, -0.0, -1.0, -pi, 0),
    B(atan2, 0.0, 1.0, 0.0, 0),
    B(atan2, -1.0, 0.0, -halfPi, 0),
    B(atan2, 1.0, -0.0, halfPi, 0),
    B(atan2, 1.0, -inf, pi, 0),
    B(atan2, -1.0, -inf, -pi, 0),
    B(atan2, -1.0, inf, -0.0, 0),
    B(atan2, inf, 1.0, halfPi, 0),
    B(atan2, -inf, -1.0, -halfPi, 0),
    B(atan2, inf, -inf, threeQuarterPi, 0),
    B(atan2, -inf, inf, -quarterPi, 0),
    B(atan2, 1.0, 1.0, quarterPi, 0),
    B(atan2, 1e-300, 1e300, 0.0, ERANGE),
    B(atan2, qnan, 1.0, qnan, 0),
    // pow: the cases that are exact whatever the other argument.
    B(pow, qnan, 0.0, 1.0, 0),
    B(pow, qnan, -0.0, 1.0, 0),
    B(pow, 1.0, qnan, 1.0, 0),
    B(pow, 1.0, -inf, 1.0, 0),
    B(pow, -1.0, inf, 1.0, 0),
    B(pow, -1.0, -inf, 1.0, 0),
    B(pow, -1.0, 0x1p60, 1.0, 0),
    B(pow, -1.0, 3.0, -1.0, 0),
    B(pow, 0.0, -3.0, inf, ERANGE),
    B(pow, -0.0, -3.0, -inf, ERANGE),
    B(pow, -0.0, -2.0, inf, ERANGE),
    B(pow, -0.0, -0.5, inf, ERANGE),
    B(pow, -0.0, -inf, inf, ERANGE),
    B(pow, -0.0, 3.0, -0.0, 0),
    B(pow, -0.0, 2.0, 0.0, 0),
    B(pow, -0.0, inf, 0.0, 0),
    B(pow, 0.5, -inf, inf, 0),
    B(pow, -2.0, -inf, 0.0, 0),
    B(pow, -0.5, inf, 0.0, 0),
    B(pow, 2.0, inf, inf, 0),
    B(pow, -inf, -3.0, -0.0, 0),
    B(pow, -inf, -2.0, 0.0, 0),
    B(pow, -inf, 3.0, -inf, 0),
    B(pow, -inf, 0.5, inf, 0),
    B(pow, inf, -1.0, 0.0, 0),
    B(pow, inf, 0x1p-1074, inf, 0),
    B(pow, -2.0, 0.5, qnan, EDOM),
    B(pow, -8.0, 1.0 / 3, qnan, EDOM),
    B(pow, qnan, 1.0, qnan, 0),
    B(pow, 2.0, 10.0, 1024.0, 0),
    B(pow, -2.0, 3.0, -8.0, 0),
    B(pow, 2.0, -1074.0, least, ERANGE),
    B(pow, 2.0, 1024.0, inf, ERANGE),
    B(pow, -2.0, 1025.0, -inf, ERANGE),
    B(pow, 2.0, -1080.0, 0.0, ERANGE),
    B(pow, -2.0, -1081.0, -0.0, ERANGE),
    B(pow, 4.0, 0.5, 2.0, 0),
    // hypot: an infinity wins over a NaN.
    B(hypot, inf, qnan, inf, 0),
    B(hypot, qnan, -inf, inf, 0),
    B(hypot, qnan, 1.0, qnan, 0),
    B(hypot, -3.0, 4.0, 5.0, 0),
    B(hypot, -3.0, 0.0, 3.0, 0),
    B(hypot, DBL_MAX, DBL_MAX, inf, ERANGE),
    B(hypot, 3 * least, 4 * least, 5 * least, ERANGE),
    B(hypot, 0x1p1000, 1.0, 0x1p1000, 0),
    // fmod and remainder: exact, the sign of x on a zero result.
    B(fmod, -0.0, 1.0, -0.0, 0),
    B(fmod, inf, 1.0, qnan, EDOM),
    B(fmod, 1.0, 0.0, qnan, EDOM),
    B(fmod, 1.0, -inf, 1.0, 0),
    B(fmod, 5.5, 2.0, 1.5, 0),
    B(fmod, -5.5, 2.0, -1.5, 0),
    B(fmod, -4.0, 2.0, -0.0, 0),
    B(fmod, 0x1p1000, 3.0, 1.0, 0),
    B(fmod, DBL_MAX, least, 0.0, 0),
    B(fmod, 3 * least, 2 * least, least, 0),
    B(remainder, 5.0, 2.0, 1.0, 0),
    B(remainder, 7.0, 2.0, -1.0, 0),
    B(remainder, -4.0, 2.0, -0.0, 0),
    B(remainder, 1.0, 0.0, qnan, EDOM),
    B(remainder, -inf, 1.0, qnan, EDOM),
    B(remainder, 1.0, inf, 1.0, 0),
    B(remainder, 0x1p1000, 3.0, 1.0, 0),
    B(remainder, 3.0, 2.0, -1.0, 0),
    B(remainder, 0.75, 1.0, -0.25, 0),
    B(remainder, 0.5, 1.0, 0.5, 0),
    // fmin and fmax prefer numbers to NaNs, and -0 and +0 in order.
    B(fmin, qnan, 1.0, 1.0, 0),
    B(fmin, 1.0, qnan, 1.0, 0),
    B(fmin, 0.0, -0.0, -0.0, 0),
    B(fmin, -0.0, 0.0, -0.0, 0),
    B(fmax, qnan, -1.0, -1.0, 0),
    B(fmax, -0.0, 0.0, 0.0, 0),
    B(fmax, 0.0, -0.0, 0.0, 0),
    B(fmax, qnan, qnan, qnan, 0),
    B(fmin, -inf, 1.0, -inf, 0),
    B(fmax, -inf, 1.0, 1.0, 0),
    // fdim rounds once, even where the x87 would round twice.
    B(fdim, 5.0, 3.0, 2.0, 0),
    B(fdim, 3.0, 5.0, 0.0, 0),
    B(fdim, DBL_MAX, -DBL_MAX, inf, ERANGE),
    B(fdim, qnan, 1.0, qnan, 0),
    B(fdim, 1.0, 0x1.0000000000001p-54, 0x1.fffffffffffffp-1, 0),
    B(fdim, 3 * least, least, 2 * least, 0),
    // Near halfway between two doubles, as for the unary functions above.
    B(atan2, 0x1.f75894959fa01p-6, 0x1.4f90630c0da19p-4, 0x1.6f619420acb0bp-2, 0),
    B(atan2, -0x1.98a1979b90b06p-11, 0x1.36c2ad291a415p-12, -0x1.351a710673b59p+0, 0),
    B(pow, 0x1.e1ddc9274e8dap+2, -0x1.6424762c643ddp+5, 0x1.44915821b5fcbp-130, 0),
    B(hypot, -0x1.369bb640d933bp-2, 0x1.cc7e345f600e2p-5, 0x1.3be59886668f3p-2, 0),
    B(copysign, 1.0, -0.0, -1.0, 0),
    B(copysign, -inf, 0.0, inf, 0),
    B(copysign, -0.0, 1.0, 0.0, 0),
    // nextafter: the subnormal and infinite neighbours are range errors.
    B(nextafter, 0.0, 1.0, least, ERANGE),
    B(nextafter, 0.0, -1.0, -least, ERANGE),
    B(nextafter, 1.0, 2.0, 0x1.0000000000001p+0, 0),
    B(nextafter, 1.0, 0.0, 0x1.fffffffffffffp-1, 0),
    B(nextafter, DBL_MAX, inf, inf, ERANGE),
    B(nextafter, DBL_MIN, 0.0, 0x0.fffffffffffffp-1022, ERANGE),
    B(nextafter, least, -1.0, 0.0, ERANGE),
    B(nextafter, 0.0, -0.0, -0.0, 0),
    B(nextafter, -inf, 0.0, -DBL_MAX, 0),
    B(nextafter, 1.0, qnan, qnan, 0),
};

// The exponents of 0x1p127f and 0x1p-149f lie 276 apart, the widest gap two floats can have, and
// fmodf must still reach an exact zero across it.
const Binary<float> binaryFloat[] = {
    B(atan2f, -0.0f, -0.0f, -0x1.921fb6p+1f, 0),
    B(powf, -0.0f, -3.0f, -inff, ERANGE),
    B(powf, 2.0f, 128.0f, inff, ERANGE),
    B(powf, 2.0f, -149.0f, 0x1p-149f, ERANGE),
    B(powf, -8.0f, 0.5f, qnanf, EDOM),
    B(hypotf, inff, qnanf, inff, 0),
    B(hypotf, FLT_MAX, FLT_MAX, inff, ERANGE),
    B(fmodf, -5.5f, 2.0f, -1.5f, 0),
    B(fmodf, 0x1p127f, 0x1p-149f, 0.0f, 0),
    B(remainderf, 7.0f, 2.0f, -1.0f, 0),
    B(fminf, 0.0f, -0.0f, -0.0f, 0),
    B(fmaxf, qnanf, 2.0f, 2.0f, 0),
    B(fdimf, FLT_MAX, -FLT_MAX, inff, ERANGE),
    B(nextafterf, 0.0f, 1.0f, 0x1p-149f, ERANGE),
    B(nextafterf, 1.0f, 2.0f, 0x1.000002p+0f, 0),
    B(copysignf, 2.0f, -0.0f, -2.0f, 0),
};

#undef U
#undef B

// Three arguments fit neither row type, so the function brings its own tables and loops. What it
// checks above all is that the exact product and the sum are rounded once, together.
void fusedMultiplyAdd()
{
    struct Case {
        double x, y, z, want;
        int error;
        int line;
    };
    // The double 0.1 is slightly above a tenth, so ten times it is exactly 1 + 2^-54; rounding
    // that product first would give 1 and a result of 0 instead of 0x1p-54. An infinity times zero
    // is a domain error, but not when z is already a NaN. DBL_MAX * 2 - DBL_MAX stays finite
    // because only the final result has to fit.
    const Case cases[] = {
        {inf, 0.0, 1.0, qnan, EDOM, __LINE__},
        {inf, 1.0, -inf, qnan, EDOM, __LINE__},
        {0.0, inf, qnan, qnan, 0, __LINE__},
        {1.0, 1.0, -1.0, 0.0, 0, __LINE__},
        {-1.0, 1.0, 1.0, 0.0, 0, __LINE__},
        {-0.0, 1.0, -0.0, -0.0, 0, __LINE__},
        {-0.0, 1.0, 0.0, 0.0, 0, __LINE__},
        {2.0, 3.0, inf, inf, 0, __LINE__},
        {1e300, 1e300, -inf, -inf, 0, __LINE__},  // the product alone would overflow
        {DBL_MAX, 2.0, -DBL_MAX, DBL_MAX, 0, __LINE__},
        {DBL_MAX, 2.0, 0.0, inf, ERANGE, __LINE__},
        {0.1, 10.0, -1.0, 0x1p-54, 0, __LINE__},
        {0x1.0000000000001p+0, 0x1.fffffffffffffp-1, -1.0, 0x1.ffffffffffffep-54, 0, __LINE__},
        // The product lies halfway between two doubles and z tips it: rounding
        // the product first would go to even instead.
        {0x1.0000004p+0, 0x1.0000002p+0, 0x1p-200, 0x1.0000006000001p+0, 0, __LINE__},
        {0x1.0000004p+0, 0x1.0000002p+0, -0x1p-200, 0x1.0000006p+0, 0, __LINE__},
        {0x1p-600, 0x1p-600, 0.0, 0.0, ERANGE, __LINE__},
        {0x1p-600, -0x1p-600, 0.0, -0.0, ERANGE, __LINE__},
        {0x1p-537, 0x1p-537, 0.0, least, ERANGE, __LINE__},
        {0x1.8p-538, 0x1p-537, 0.0, least, ERANGE, __LINE__},
        {0x1p-1022, 0x1p-52, -least, 0.0, 0, __LINE__},
        {0x1.fffffffffffffp-1, 0x1p-1022, least, DBL_MIN, 0, __LINE__},  // halfway: to even
    };
    for (const Case &c : cases) {
        // The steps are those of run: clear errno, call, then pass on the result, errno and the
        // row's line.
        errno = 0;
        double r = fma(c.x, c.y, c.z);
        char call[96];
        snprintf(call, sizeof call, "fma(%a, %a, %a)", c.x, c.y, c.z);
        expect(call, r, c.want, errno, c.error, c.line);
    }
    // The fields have to be float: expect deduces one type from the result and the expectation
    // together, and a double in either place would not compile.
    struct CaseFloat {
        float x, y, z, want;
        int error;
        int line;
    };
    // 1 + 2^-12 squared is 1 + 2^-11 + 2^-24, exactly halfway between two floats. A double near 1
    // has steps of 2^-52 and loses the added 2^-80, so only a single rounding sees which way z
    // tips the tie: up to 0x1.002002p+0 or down to 0x1.002p+0.
    const CaseFloat floats[] = {
        {0.1f, 10.0f, -1.0f, 0x1p-26f, 0, __LINE__},
        {0x1.000002p+0f, 0x1.fffffep-1f, -1.0f, 0x1.fffffcp-25f, 0, __LINE__},
        // Exact in double, halfway for float: double then float rounds wrong.
        {0x1.001p+0f, 0x1.001p+0f, 0x1p-80f, 0x1.002002p+0f, 0, __LINE__},
        {0x1.001p+0f, 0x1.001p+0f, -0x1p-80f, 0x1.002p+0f, 0, __LINE__},
        {0x1p-75f, 0x1p-75f, 0.0f, 0.0f, ERANGE, __LINE__},  // halfway to the least subnormal
        {0x1p-75f, 0x1.8p-75f, 0.0f, 0x1p-149f, ERANGE, __LINE__},
        {FLT_MAX, 2.0f, -FLT_MAX, FLT_MAX, 0, __LINE__},
    };
    for (const CaseFloat &c : floats) {
        errno = 0;
        float r = fmaf(c.x, c.y, c.z);
        char call[96];
        snprintf(call, sizeof call, "fmaf(%a, %a, %a)", static_cast<double>(c.x), static_cast<double>(c.y),
                 static_cast<double>(c.z));
        expect(call, r, c.want, errno, c.error, c.line);
    }
}

// The integer results, widened: the float functions take the double
// arguments of their cases, all of them floats.
template <auto f> long long widened(double x) { return f(x); }

// Going through widened<f> gives functions that return int, long or long long one common
// signature, so one table holds them all. The row keeps no line number; the printed call
// identifies it.
#define I(f, x, want, error) {#f, widened<f>, x, want, error}

void integers()
{
    struct Case {
        const char *name;
        long long (*f)(double);
        double x;
        long long want;
        int error;
    };
    // The limits assume a 32-bit long. lround(-2147483648.6) rounds to -2147483649, which does not
    // fit, while lrint(-2147483648.5) ties to the even -2147483648, which does. Values out of
    // range give the most negative integer whatever their sign, as 1e10 and inf show. 2^63 is one
    // too many for long long but -2^63 fits, and 0x1.fffffffffffffp+62 is the largest double below
    // 2^63.
    const Case cases[] = {
        I(lround, 2.5, 3, 0),
        I(lround, -2.5, -3, 0),
        I(lround, 2147483647.4, LONG_MAX, 0),
        I(lround, -2147483648.6, LONG_MIN, EDOM),
        I(lround, qnan, LONG_MIN, EDOM),
        I(lround, 1e10, LONG_MIN, EDOM),
        I(lrint, 2.5, 2, 0),
        I(lrint, -3.5, -4, 0),
        I(lrint, -2147483648.5, LONG_MIN, 0),
        I(lrint, inf, LONG_MIN, EDOM),
        I(llround, 1e10, 10000000000LL, 0),
        I(llround, -0x1p63, LLONG_MIN, 0),
        I(llround, 0x1p63, LLONG_MIN, EDOM),
        I(llround, -0.5, -1, 0),
        I(llrint, 0x1.fffffffffffffp+62, 0x7ffffffffffffc00LL, 0),
        I(llrint, 0.5, 0, 0),
        I(lroundf, -0.5, -1, 0),
        I(llrintf, 1.5, 2, 0),
        I(ilogb, 0.0, FP_ILOGB0, EDOM),
        I(ilogb, -inf, INT_MAX, EDOM),
        I(ilogb, qnan, FP_ILOGBNAN, EDOM),
        I(ilogb, least, -1074, 0),
        I(ilogb, DBL_MAX, 1023, 0),
        I(ilogbf, 0x1p-149, -149, 0),
    };
    for (const Case &c : cases) {
        errno = 0;
        long long r = c.f(c.x);
        // errno is copied at once because snprintf may set it as well.
        int error = errno;
        char call[64];
        snprintf(call, sizeof call, "%s(%a)", c.name, c.x);
        // Integers need no comparison by bits, so this reports directly instead of through expect,
        // which takes floating-point values.
        if (!check::report(r == c.want && error == c.error, call, __FILE__, __LINE__))
            printf("    got %lld errno %d, expected %lld errno %d\n", r, error, c.want, c.error);
    }
}

#undef I

// The functions with a second result through a pointer.
void parts()
{
    // The first check expects 4, so starting from 99 shows that frexp really stores an exponent.
    // In each check below, && makes sure the call has finished before the stored result is read.
    int e = 99;
    CHECK(same(frexp(8.0, &e), 0.5) && e == 4);
    CHECK(same(frexp(-3.0, &e), -0.75) && e == 2);
    // The fraction lies in [0.5, 1) for subnormal numbers too: 2^-1074 is 0.5 * 2^-1073.
    CHECK(same(frexp(least, &e), 0.5) && e == -1073);
    // The exponent still holds -1073 from the check before, so this passes only if frexp stores a
    // 0 for a zero argument.
    CHECK(same(frexp(-0.0, &e), -0.0) && e == 0);
    // The exponent is not looked at, since C leaves it unspecified for infinities and NaNs.
    CHECK(same(frexp(-inf, &e), -inf));
    CHECK(same(frexpf(0x1.8p-148f, &e), 0.75f) && e == -147);

    double whole;
    CHECK(same(modf(3.5, &whole), 0.5) && same(whole, 3.0));
    // Both parts take the sign of the argument, which is why the integral -3.0 below leaves -0.0
    // and not +0.0.
    CHECK(same(modf(-3.5, &whole), -0.5) && same(whole, -3.0));
    CHECK(same(modf(-3.0, &whole), -0.0) && same(whole, -3.0));
    // The fraction of an infinity is a signed zero; subtracting the whole part from the argument
    // would give a NaN.
    CHECK(same(modf(-inf, &whole), -0.0) && same(whole, -inf));
    CHECK(same(modf(-0.0, &whole), -0.0) && same(whole, -0.0));
    CHECK(isnan(modf(qnan, &whole)) && isnan(whole));
    float wholef;
    CHECK(same(modff(-2.25f, &wholef), -0.25f) && same(wholef, -2.0f));

    // remquo: the quotient's sign and low bits, from the quotient rounded to
    // nearest, ties to even.
    int q = 0;
    // 7 / 2 = 3.5 ties to the even 4, leaving 7 - 8 = -1. With 5 and -2 the quotient -2.5 ties to
    // -2, leaving 5 - 4 = 1.
    CHECK(same(remquo(7.0, 2.0, &q), -1.0) && q == 4);
    CHECK(same(remquo(-7.0, 2.0, &q), 1.0) && q == -4);
    CHECK(same(remquo(5.0, -2.0, &q), 1.0) && q == -2);
    CHECK(same(remquo(29.0, 3.0, &q), -1.0) && q == 10);
    // The quotient is 2^52 + 1, too large for an int. C promises only its low three bits, so the
    // check masks the rest: (2^52 + 1) & 7 is 1.
    CHECK(same(remquo(0x1p60 + 0x1p8, 0x1p8, &q), 0.0) && (q & 7) == 1);
    CHECK(same(remquof(-29.0f, 3.0f, &q), 1.0f) && q == -10);
}

void scaling()
{
    struct Case {
        double x;
        long n;
        double want;
        int error;
        int line;
    };
    // 1.5 units of 2^-1074 lie halfway between one and two, and the tie goes to the even two.
    // Taking 2^-1074 up by 2000 needs a factor that no double holds, so a single multiplication by
    // 2^n cannot pass. LONG_MAX and LONG_MIN catch an exponent sum that wraps.
    const Case cases[] = {
        {1.0, 1023, 0x1p1023, 0, __LINE__},
        {1.0, 1024, inf, ERANGE, __LINE__},
        {-1.0, LONG_MAX, -inf, ERANGE, __LINE__},
        {1.0, -1074, least, ERANGE, __LINE__},
        {1.0, -1075, 0.0, ERANGE, __LINE__},  // halfway to the least subnormal: to even, 0
        {1.5, -1074, 2 * least, ERANGE, __LINE__},
        {-1.0, LONG_MIN, -0.0, ERANGE, __LINE__},
        {0x1.fffffffffffffp-1, -1022, DBL_MIN, 0, __LINE__},  // rounds up into the normal range
        {least, 2000, 0x1p926, 0, __LINE__},
        {-0.0, 5, -0.0, 0, __LINE__},
        {inf, -5, inf, 0, __LINE__},
        {0x1.0000000000001p+0, -1073, 0x1p-1073, ERANGE, __LINE__},
    };
    for (const Case &c : cases) {
        errno = 0;
        double r = scalbln(c.x, c.n);
        char call[64];
        snprintf(call, sizeof call, "scalbln(%a, %ld)", c.x, c.n);
        expect(call, r, c.want, errno, c.error, c.line);
        // ldexp and scalbn take an int, so they share only the rows whose count survives the
        // conversion. Where long is no wider than int, that is every row.
        if (c.n == static_cast<int>(c.n)) {
            errno = 0;
            double l = ldexp(c.x, static_cast<int>(c.n));
            expect("ldexp, as scalbln", l, c.want, errno, c.error, c.line);
            // Cleared again, or the ERANGE that ldexp left would be counted for scalbn.
            errno = 0;
            l = scalbn(c.x, static_cast<int>(c.n));
            expect("scalbn, as scalbln", l, c.want, errno, c.error, c.line);
        }
    }
    errno = 0;
    // 2^-150 is half the least subnormal float, a tie that goes to the even 0.
    float f = ldexpf(1.0f, -150);
    expect("ldexpf(1, -150)", f, 0.0f, errno, ERANGE, __LINE__);
    errno = 0;
    // 3 * 2^-150 is 1.5 units of 2^-149, a tie that goes to two units, 2^-148.
    f = scalbnf(3.0f, -150);
    expect("scalbnf(3, -150)", f, 0x1p-148f, errno, ERANGE, __LINE__);
}

void fromLongDouble()
{
    // nexttoward takes its direction from a long double: on i386 it can lie
    // between x and x's neighbour.
    CHECK(same(nexttoward(1.0, 1.0L + LDBL_EPSILON), 0x1.0000000000001p+0));
    // With equal arguments no step is taken and the second is returned in the type of the first.
    // That is why -0.0f towards 0.0L gives +0 below.
    CHECK(same(nexttoward(1.0, 1.0L), 1.0));
    CHECK(same(nexttowardf(1.0f, 0.0L), 0x1.fffffep-1f));
    CHECK(same(nexttowardf(-0.0f, 0.0L), 0.0f));
    CHECK(isnan(nan("")) && isnan(nanf("tag")) && !signbit(nan("")));
}

void classification()
{
    // Entry i here belongs to entry i of classes. The loop takes its length from this array alone,
    // so a new value needs its class at the same place.
    const double values[] = {0.0, -0.0, least, -DBL_MIN, 1.0, -DBL_MAX, inf, -inf, qnan};
    const int classes[] = {FP_ZERO,   FP_ZERO,     FP_SUBNORMAL, FP_NORMAL, FP_NORMAL,
                           FP_NORMAL, FP_INFINITE, FP_INFINITE,  FP_NAN};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; i++) {
        double x = values[i];
        float f = static_cast<float>(x);
        CHECK_EQ(fpclassify(x), classes[i]);
        // The macros promise only some nonzero value for true, so each is reduced to a bool before
        // it is compared.
        CHECK_EQ(isfinite(x) != 0, classes[i] != FP_INFINITE && classes[i] != FP_NAN);
        CHECK_EQ(isinf(x) != 0, classes[i] == FP_INFINITE);
        CHECK_EQ(isnan(x) != 0, classes[i] == FP_NAN);
        CHECK_EQ(isnormal(x) != 0, classes[i] == FP_NORMAL);
        CHECK_EQ(signbit(x) != 0, (bitsOf(x) >> 63) != 0);
        // Converted to float, the least subnormal double becomes a zero, so its class would no
        // longer be the one in the table.
        if (x != least && x != -DBL_MIN && x != -DBL_MAX)  // these leave float's range
            CHECK_EQ(fpclassify(f), classes[i]);
    }
    // The macro must go by the type of its argument: 2^-149 is subnormal as a float but an
    // ordinary normal number once widened to double.
    CHECK_EQ(fpclassify(0x1p-149f), FP_SUBNORMAL);
    CHECK_EQ(fpclassify(FLT_MIN), FP_NORMAL);
    // A NaN on either side makes each ordered comparison false, so both positions are tried; only
    // isunordered turns true.
    CHECK(isgreater(2.0, 1.0) && !isgreater(qnan, 1.0) && !isgreater(1.0, qnan));
    CHECK(isgreaterequal(1.0, 1.0) && !isgreaterequal(qnan, qnan));
    CHECK(isless(-inf, 0.0) && !isless(qnan, inf));
    CHECK(islessequal(-0.0, 0.0) && !islessequal(qnan, 0.0));
    CHECK(islessgreater(1.0, 2.0) && !islessgreater(1.0, 1.0) && !islessgreater(qnan, 1.0));
    CHECK(isunordered(qnan, 1.0) && isunordered(1.0, qnan) && !isunordered(1.0, inf));
    // The library announces errno as its only way of reporting errors, not floating-point
    // exceptions, which is why the tables check errno alone.
    CHECK(math_errhandling == MATH_ERRNO);
    CHECK(isinf(HUGE_VAL) && isinf(HUGE_VALF) && isinf(INFINITY) && isnan(NAN));
    // float_t and double_t are what the compiler evaluates in.
    CHECK_EQ(sizeof(double_t), FLT_EVAL_METHOD == 2 ? sizeof(long double) : sizeof(double));
    CHECK_EQ(sizeof(float_t), FLT_EVAL_METHOD == 2 ? sizeof(long double) : sizeof(float));
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char **argv)
{
#ifdef __i386__
    if (argc > 1 && !strcmp(argv[1], "x87"))
        __mathCopy = 0;
#endif
    run(unary);
    run(unaryFloat);
    run(binary);
    run(binaryFloat);
    fusedMultiplyAdd();
    integers();
    parts();
    scaling();
    fromLongDouble();
    classification();
    return check::summary();
}
