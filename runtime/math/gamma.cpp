// The pieces tgamma and lgamma share: log gamma near 2 from a Chebyshev fit,
// log gamma far out from Stirling's series, the recurrence that moves an
// argument to near 2, and sin(pi x) for the reflection formula.
#include "math/kernels.h"
#include "math/rounding.h"

namespace {

// log gamma(2 + t) / t for |t| <= 1/2, to 2^-63 relative; the first four
// coefficients in double-double.
constexpr math::Pair near2Head[4] = {{0x1.b0ee6072093cep-2, 0x1.6cb90701fbfabp-58},
                                     {0x1.4a34cc4a60fa6p-2, 0x1.1341e0c7213c1p-56},
                                     {-0x1.13e001a557606p-4, -0x1.faa43a14924a2p-58},
                                     {0x1.51322ac7d849bp-6, 0x1.b6e14a682c149p-61}};
constexpr double near2Tail[17] = {-0x1.e404fc218f61fp-8,  0x1.7add6eadb2c11p-9,   -0x1.38ac5c2bf50a2p-10,
                                  0x1.0b36af88b2884p-11,  -0x1.d3fd4c7b8f6a9p-13, 0x1.a127af44aaf71p-14,
                                  -0x1.78de5a3d2d4d3p-15, 0x1.580e260121a51p-16,  -0x1.3cbce9a3c4ad1p-17,
                                  0x1.258c9651dbedcp-18,  -0x1.11a85684e8499p-19, 0x1.01462b5944f7dp-20,
                                  -0x1.e40f95a8192dep-22, 0x1.b1a8c8bf04f15p-23,  -0x1.9a854795e5fe9p-24,
                                  0x1.15fea8732cd9fp-24,  -0x1.091589d02d1a3p-25};

// Stirling's series B(2k) / (2k (2k - 1)) z^(1-2k), k = 1..8: from z = 10
// on the rest is below 2^-62 of log gamma z.
constexpr double stirling[8] = {1.0 / 12,   -1.0 / 360,      1.0 / 1260, -1.0 / 1680,
                                1.0 / 1188, -691.0 / 360360, 1.0 / 156,  -3617.0 / 122400};
// (log(2 pi) - 1) / 2
constexpr math::Pair halfLogTwoPiLessHalf = {0x1.acfe390c97d69p-2, 0x1.3494bc9001442p-56};

}  // namespace

namespace math {

Pair logGammaNear2(double t) { return polynomial(Pair{t, 0}, near2Head, near2Tail) * t; }

// (z - 1/2)(log z - 1) + (log(2 pi) - 1)/2 + the series: the product does
// not overflow before log gamma does.
Pair logGammaLarge(Pair z)
{
    double w = 1 / z.hi;
    return (z - 0.5) * (logarithm(z) - 1.0) + (halfLogTwoPiLessHalf + w * polynomial(w * w, stirling));
}

Recurrence recurrence(double x)
{
    double m = integral(x, Rounding::halfEven);
    double t = x - m;  // exact
    Pair p = {1, 0};
    if (m >= 2) {  // gamma x = (x - 1) ... (x - m + 2) gamma(2 + t)
        for (double i = 1; i <= m - 2; i++)
            p = p * (x - i);
        return {t, p, false};
    }
    // gamma x = gamma(2 + t) / (x (x + 1) ... (x - m) (1 + t)); only the
    // last factor may be inexact.
    for (double i = 0; i < 1 - m; i++)
        p = p * (x + i);
    return {t, p * sum(1, t), true};
}

Pair sinPi(double x)
{
    double n = integral(x, Rounding::halfEven);
    double f = x - n, a = __builtin_fabs(f);
    Pair s = a <= 0.25 ? sinReduced(pi * a) : cosReduced(pi * (0.5 - a));
    bool odd = static_cast<int64_t>(n) & 1;
    return (f < 0) != odd ? -s : s;
}

}  // namespace math
