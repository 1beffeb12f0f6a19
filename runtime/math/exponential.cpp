// The exponential kernel: e^x = 2^(k/32) e^r, with 2^(j/32) from a table
// and e^r - 1 from its Taylor series, all in double-double.
#include "kernels.h"

namespace {

// 2^(j/32), j = 0..31, in double-double.
constexpr math::Pair powers[32] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
};

// ln2/32 = ln2Hi + ln2Lo; ln2Hi has 37 bits, so k ln2Hi is exact for the
// |k| < 2^16 of every argument in range.
constexpr double ln2Hi = 0x1.62e42fefa0000p-6, ln2Lo = 0x1.cf79abc9e3b3ap-45;
constexpr double invLn2 = 0x1.71547652b82fep+5;  // 32/ln2

// (e^r - 1 - r) / r^2 up to r^6: for |r| <= ln2/64 the rest is below 2^-70 r.
constexpr double taylor[] = {1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720, 1.0 / 5040, 1.0 / 40320};

}  // namespace

namespace math {

ExpArgument expArgument(Pair x)
{
    Nearest k = nearest(x.hi * invLn2);
    double r = x.hi - k.value * ln2Hi;  // exact: x.hi is near k ln2Hi, or k is 0
    return {k.integer, sum(r, x.lo - k.value * ln2Lo)};
}

Pair expm1Reduced(Pair r)
{
    double q = polynomial(r.hi, taylor);
    // r + r^2 q, where r^2 = hi^2 + 2 hi lo and 2q is nearly 1.
    return quickSum(r.hi, r.lo + r.hi * (r.lo + r.hi * q));
}

Scaled expScaled(int k, Pair p)
{
    Pair t = powers[k & 31];
    Pair s = product(t.hi, p.hi);
    Pair m = quickSum(t.hi, s.hi);
    m = quickSum(m.hi, m.lo + (s.lo + t.hi * p.lo + t.lo * (1 + p.hi)));
    return {m, k >> 5};
}

Scaled exponential(Pair x)
{
    ExpArgument a = expArgument(x);
    return expScaled(a.k, expm1Reduced(a.r));
}

Pair expm1Pair(double x)
{
    ExpArgument a = expArgument({x, 0});
    Pair p = expm1Reduced(a.r);
    if (a.k == 0)
        return p;
    return toPair(expScaled(a.k, p)) - 1.0;
}

}  // namespace math
