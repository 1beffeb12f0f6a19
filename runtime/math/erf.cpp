// erf and erfc. Near 0, erf x = x P(x^2); further out, erfc x = e^(-x^2) t h(t)
// with t = 1/x, h a polynomial in t on each of four pieces, and e^(-x^2)
// from the exponential kernel with x^2 in double-double. The polynomials
// are Chebyshev fits good to 2^-59 relative, their first two coefficients
// in double-double.
#include "math/kernels.h"

namespace {

struct Piece {
    double start;   // of the x the piece covers, up to the next piece's start
    double center;  // h is a polynomial in t - center
    math::Pair head[2];
    double tail[15];
};

constexpr Piece pieces[4] = {
    {0.75,
     0x1.1111111111111p+0,
     {{0x1.ab78924a4afd0p-2, 0x1.909e409eb4fdfp-58}, {-0x1.3244e99ab8493p-3, 0x1.8680af8bb3a60p-58}},
     {0x1.2ccbb45db7c50p-5, 0x1.0072d6aaa868bp-8, -0x1.c17545d3df09cp-7, 0x1.90ec051f8b359p-7,
      -0x1.051dea597eb2ep-7, 0x1.0d60d4e78f132p-8, -0x1.881389f377805p-10, 0x1.6b91bb1a05dd8p-15,
      0x1.33f7f4a5a430ep-11, -0x1.7fc81173b15e5p-11, 0x1.4ebcd08817a34p-11, -0x1.e550833b31fc7p-12,
      0x1.2d8ae2b2038ccp-12, -0x1.273a5cd1fe7adp-13, 0x1.3391909213a08p-15}},
    {1.25,
     0x1.3e93e93e93e94p-1,
     {{0x1.f5c2ed81e71cdp-2, -0x1.e2009c828903ep-58}, {-0x1.5f63a6303ed9bp-3, 0x1.75aaf2b76bc01p-57}},
     {-0x1.f1d0a6c658e13p-10, 0x1.2ae5d65940f8ep-4, -0x1.4278d51721887p-4, 0x1.97ab86f8c34d7p-5,
      -0x1.3a9b7629df15ap-7, -0x1.a11201edb5b68p-6, 0x1.78bacfb82b635p-5, -0x1.8eeb901dcf8bcp-5,
      0x1.20e683ead1997p-5, -0x1.6674190b4b5c4p-7, -0x1.17918dbbd35d3p-6, 0x1.515e25b08f7b8p-5,
      -0x1.c49c06b871dd3p-5, 0x1.c027c5bd07d77p-5, -0x1.10efafcfab7b0p-5}},
    {2.25,
     0x1.40a57eb502960p-2,
     {{0x1.146646aee5fd7p-1, 0x1.6f686d3ca2692p-57}, {-0x1.1abc8aeac9666p-3, 0x1.99c9a9b106f36p-57}},
     {-0x1.05118b4344a09p-3, 0x1.a0d4fdc3be37fp-3, -0x1.75177ebbe2536p-4, -0x1.0f76afe32f3dep-3,
      0x1.43b42063962b8p-2, -0x1.1e70899193165p-2, -0x1.678abfbbb3dfep-4, 0x1.64ae860127affp-1,
      -0x1.26b917dc3cab0p+0, 0x1.93897996c6aecp-1, 0x1.01e70d9cabd93p+0, -0x1.0bd253eb3f1c3p+2,
      0x1.b7b1868ef7de1p+2, -0x1.4eb0ddf3be959p+1, -0x1.4f419ad492034p+3}},
    {5.5,
     0x1.bf61c790d624ap-4,
     {{0x1.1f2c04fcc99f9p-1, -0x1.f9d266f0abab2p-55}, {-0x1.e783eb95dd693p-5, 0x1.6facf886a4f4dp-59}},
     {-0x1.03ff12623587cp-2, 0x1.4813283bea735p-3, 0x1.0ff472dab7904p-2, -0x1.e88e8f2c07cc1p-2,
      -0x1.a2d9c813ae1b6p-3, 0x1.7798ab788cb05p+0, -0x1.ebf665e44e5d6p-1, -0x1.f45e698b0502cp+1,
      0x1.1b417b7a2fd94p+3, 0x1.d88222a448e1ep+1, -0x1.708eed0b1f702p+5, 0x1.cd772c6d23504p+5,
      0x1.1906bf1b249ccp+7, -0x1.03a25939a81fcp+9, 0x1.38fbdb076e4ddp+7}},
};
constexpr double end = 27.3;  // from here on erfc x is below half the smallest subnormal number

constexpr math::Pair nearHead[2] = {{0x1.20dd750429b6dp+0, 0x1.1ab9bf48647e0p-56},
                                    {-0x1.812746b0379e7p-2, 0x1.4ae013f72fe3dp-56}};
constexpr double nearTail[10] = {0x1.ce2f21a042bc6p-4,   -0x1.b82ce31287ce6p-6,  0x1.565bcd0e2c679p-8,
                                 -0x1.c02db3ec9fd99p-11, 0x1.f9a32306e0932p-14,  -0x1.f4d1d6286861cp-17,
                                 0x1.b9dae461077e7p-20,  -0x1.5ec0e0bec99f7p-23, 0x1.ef41d2b29a3a8p-27,
                                 -0x1.05364c48fa2d3p-30};
constexpr math::Pair twoOverRootPi = {0x1.20dd750429b6dp+0, 0x1.1ae3a914fed80p-56};

// erf x for |x| < 0.75.
math::Pair erfNear0(double x) { return math::polynomial(math::square(x), nearHead, nearTail) * x; }

// erfc x for 0.75 <= x < 27.3.
math::Scaled erfcFar(double x)
{
    const Piece *p = pieces;
    while (p + 1 < pieces + 4 && x >= p[1].start)
        p++;
    math::Pair t = math::Pair{1, 0} / math::Pair{x, 0};
    math::Pair h = math::polynomial(t - p->center, p->head, p->tail);
    math::Scaled e = math::exponential(-math::square(x));
    return {e.m * (h * t), e.exponent};
}

}  // namespace

extern "C" {

double erf(double x)
{
    double a = __builtin_fabs(x);
    if (isnan(x) || x == 0)
        return x;
    if (a < 0x1p-32)  // erf x = 2x/sqrt(pi) to 2^-64, scaled up for the product
        return math::ranged(math::toDouble({twoOverRootPi * (x * 0x1p64), -64}));
    if (a < 0.75)
        return math::value(erfNear0(x));
    double r = a < 6 ? math::value(1.0 - math::toPair(erfcFar(a))) : 1;  // erfc 6 < 2^-54
    return x < 0 ? -r : r;
}

float erff(float x) { return math::single(erf(x)); }

double erfc(double x)
{
    if (isnan(x))
        return x;
    if (x < -6)  // 2 - erfc |x| rounds to 2
        return 2;
    if (__builtin_fabs(x) < 0.75)
        return math::value(1.0 - erfNear0(x));
    if (x >= end)
        return isinf(x) ? 0 : math::ranged(0.0);
    if (x > 0)
        return math::ranged(math::toDouble(erfcFar(x)));
    return math::value(2.0 - math::toPair(erfcFar(-x)));
}

float erfcf(float x) { return math::single(erfc(x)); }

}
