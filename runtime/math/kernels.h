// The kernels that several <math.h> functions share, each in double-double
// so that a function's own last rounding is the one that counts. tables.py
// beside them prints every table, constant and fit of runtime/math.
#ifndef _TOSK_MATH_KERNELS_H
#define _TOSK_MATH_KERNELS_H

#include "math/pair.h"

namespace math {

// (m.hi + m.lo) * 2^exponent: a result whose exponent may lie beyond
// double's, m between 1/4 and 4 where it does.
struct Scaled {
    Pair m;
    int exponent;
};

// s rounded to double. Below the normal range rounding hi + lo and then
// scaling would round twice: there the scaled hi alone is rounded, and what
// it leaves out, with lo, moves it by a step if that was wrong.
inline double toDouble(Scaled s)
{
    double r = scale(value(s.m), s.exponent);
    if (!(__builtin_fabs(r) <= DBL_MIN))
        return r;
    if (s.m.hi < 0)
        return -toDouble({-s.m, s.exponent});
    int k = s.exponent;
    if (k < -1200)
        return 0;
    r = scale(s.m.hi, k);
    double rest = (s.m.hi - scale(r, -k)) + s.m.lo, half = twoTo(-1075 - k);  // in m's units
    bool odd = bits(r) & 1;
    if (rest > half || (rest == half && odd))
        r = fromBits(bits(r) + 1);
    else if (rest < -half || (rest == -half && odd))
        r = fromBits(bits(r) - 1);
    return r;
}

// The same as a double-double, where 2^exponent is a normal number.
inline Pair toPair(Scaled s)
{
    double power = twoTo(s.exponent);
    return {s.m.hi * power, s.m.lo * power};
}

// e^x, in exponential.cpp. The argument x = k ln2/128 + r, |r| <= ln2/256
// (|x.hi| below 750):
struct ExpArgument {
    int k;
    Pair r;
};
ExpArgument expArgument(Pair x);
// e^r - 1 for such an r, to about 2^-62 relative;
Pair expm1Reduced(Pair r);
// 2^(k/128) (1 + p), with p from expm1Reduced.
Scaled expScaled(int k, Pair p);
Scaled exponential(Pair x);
// e^(x + tail) for |x| < 708 and |tail| <= 2^-40 |x|, in double
// arithmetic, x + tail itself within error of the exact argument: false
// where its rounding is not sure, for exponential to decide.
bool quickExp(double x, double tail, double error, double &result);
// 2^(k/128) e^r from an r within error of its exact value, |r| < 2^-8,
// where the result is a normal number: the same in reduced form.
bool quickExpReduced(int k, double r, double error, double &result);
// e^x rounded to float for |x| < 87, where it is a normal float; slack is
// what an error in x adds, in units of the result's last bit (of double).
bool quickExpFloat(double x, uint32_t slack, float &result);
// e^x - 1 for |x| < 40.
Pair expm1Pair(double x);
// The largest x whose e^x is finite: the double just below ln(DBL_MAX).
constexpr double expOverflow = 0x1.62e42fefa39efp+9;

// log x = exponent ln2 + rest for a finite x > 0, rest to about 2^-67
// relative, in logarithm.cpp.
struct Logarithm {
    int exponent;
    Pair rest;
};
Logarithm logParts(double x);
// log x times a factor between 1/4 and 2 (1/ln2, 1/ln10) for a finite
// x > 0 in double arithmetic, from the same table: false where its
// rounding is not sure, for logarithm to decide.
bool quickLogTimes(double x, Pair factor, double &result);
// log x as hi + lo within 2^-65 |log x|, for a finite x > 0, in double
// arithmetic from the same table, for pow.
Pair quickLogPair(double x);
// log x within 2^-47 of itself, for a normal finite float x > 0.
double quickLogOfFloat(float x);
Pair logarithm(double x);
// log of a positive double-double.
Pair logarithm(Pair x);

// For the logarithms of x outside (0, inf): true, and in result a NaN for
// a NaN, a domain error below 0, a pole error at 0, inf for inf.
inline bool logOutside(double x, double &result)
{
    if (x > 0 && isfinite(x))
        return false;
    result = isnan(x) || x > 0 ? x : x == 0 ? poleError(true) : domainError();
    return true;
}

// ln2 in two parts, ln2.hi * n exact for |n| < 2^11; pi/2 and pi.
constexpr Pair ln2 = {0x1.62e42fefa3800p-1, 0x1.ef35793c76730p-45};
constexpr Pair halfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Pair pi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

// x = n pi/2 + r, |r| <= pi/4 (a little more near the ends), for a finite
// x, in reduce.cpp.
struct Quadrant {
    int n;
    Pair r;
};
Quadrant reduceHalfPi(double x);

// sin(x + quadrant pi/2) for quadrant 0 or 1 (sin x or cos x), and tan x,
// for |x| < 2^20 in double arithmetic, in trigonometric.cpp: false where
// the rounding is not sure, for the exact path to decide.
bool quickSine(double x, int quadrant, double &result);
bool quickTan(double x, double &result);

// sin r and cos r for |r| <= pi/4 or a little more, in sincos.cpp.
Pair sinReduced(Pair r);
Pair cosReduced(Pair r);

// atan(a / b) for 0 <= a, 0 <= b, not both 0, both within 2^60 of 1
// unless a/b is below 2^-60: between 0 and pi/2, in angle.cpp.
Pair angle(Pair a, Pair b);
// atan2(y, x) for 2^-500 <= |x|, |y| <= 2^500 in double arithmetic, and
// atan2f for nonzero finite x and y from floats: false where the rounding
// is not sure, for the exact path to decide.
bool quickAtan2(double y, double x, double &result);
bool quickAtan2Float(double y, double x, float &result);
// sqrt(1 - x^2) for |x| <= 1, the angle's other side for asin and acos.
Pair complementRoot(double x);

// log gamma(2 + t) for |t| <= 1/2, and log gamma z for z >= 10, in gamma.cpp.
Pair logGammaNear2(double t);
Pair logGammaLarge(Pair z);
// For -20 < x < 10 other than 0, -1, ...: x = m + t, m an integer, |t| <= 1/2,
// and gamma x = gamma(2 + t) times product, or divided by it.
struct Recurrence {
    double t;
    Pair product;
    bool divides;
};
Recurrence recurrence(double x);
// sin(pi x) for a finite x, exact in its reduction.
Pair sinPi(double x);

constexpr Pair logPi = {0x1.250d048e7a1bdp+0, 0x1.7abf2ad8d5088p-57};

}  // namespace math

#endif
