#include "math/kernels.h"
#include "math/rounding.h"

namespace {

// Between -8 and -2, log |gamma x| crosses zero twice in each interval
// between integers, and there the recurrence's terms cancel. Near each zero
// z a Taylor series in u = x - z takes over: log |gamma(z + u)| =
// u (psi z + u tail(u)), z to about 160 bits, within reach of z, where the
// result is below 2^-9.
struct Zero {
    // at[1] is as large as 1.5 * 2^-52, an error that would dominate the result for x next to the
    // zero if at[0] stood alone.
    double at[3];  // z = at[0] + at[1] + at[2]
    double reach;
    math::Pair slope[1];  // psi z
    double tail[7];       // the derivatives psi^(k-1)(z) / k!, k = 2..8
};

constexpr Zero zeros[] = {
    // -2.74768264672741
    {{-0x1.5fb410a1bd901p+1, 0x1.a19a96d2e6f85p-54, 0x1.140b4ff4b7d60p-108},
     0x1.0b74244e42c42p-10,
     {{-0x1.ea12da904b18cp+0, -0x1.220130f99b2cfp-54}},
     {0x1.3267f3c265a52p+3, -0x1.4185ac30c8bf2p+4, 0x1.f504accc9f19bp+5, -0x1.8588458207eacp+7,
      0x1.4373f7cc709b3p+9, -0x1.12239bdd6c013p+11, 0x1.dba65e27421c4p+12}},
    // -2.4570247382208
    {{-0x1.3a7fc9600f86cp+1, -0x1.55f64f98af8d0p-55, -0x1.c4b0cd201366ap-110},
     0x1.51d1b97f9e467p-10,
     {{0x1.83fe966af535fp+0, -0x1.775909a36a6a4p-55}},
     {0x1.36eebb002f55dp+2, 0x1.694a6058a7858p+0, 0x1.1718d7ca09e5bp+3, 0x1.7339fe04b2764p+2,
      0x1.8d32f682aa0bdp+4, 0x1.809f04ee6e0fap+4, 0x1.48eaa81657361p+6}},
    // -3.9552942848586
    {{-0x1.fa471547c2fe5p+1, -0x1.70d4561291237p-56, 0x1.9e6fadbbc171ap-111},
     0x1.8b452f295e526p-14,
     {{-0x1.4b99d966c5647p+4, 0x1.9cba2450afff3p-50}},
     {0x1.f76deae0436bep+7, -0x1.d25359d4b2f38p+11, 0x1.e8f829f141aa5p+15, -0x1.116f7806d26d3p+20,
      0x1.3e8f3ab9fc1f4p+24, -0x1.7dbbe062ffd9ep+28, 0x1.d2f76de7bd027p+32}},
    // -3.14358088834998
    {{-0x1.9260dbc9e59afp+1, -0x1.f717cd335a7b3p-53, -0x1.d32a2a65bfd63p-107},
     0x1.072ce1e59e2a3p-12,
     {{0x1.f20a65f2fac55p+2, -0x1.1d258e4b0be84p-53}},
     {0x1.9d4d2977150efp+4, 0x1.c1137124d5c5bp+6, 0x1.267203d776b0ep+9, 0x1.99a6337da39ddp+11,
      0x1.293c3f78d3bdbp+14, 0x1.bb97aa0b71e45p+16, 0x1.51ea3345f5349p+19}},
    // -4.99154464056005
    {{-0x1.3f7577a6eeafdp+2, 0x1.5de5eab7f12cfp-53, -0x1.4075f5e0494a2p-110},
     0x1.192f1c3042b93p-16,
     {{-0x1.d224a3ef9e41fp+6, -0x1.9be272a13babcp-48}},
     {0x1.b533c678a3956p+12, -0x1.0d3f7fee65d34p+19, 0x1.752a6f5ac2726p+25, -0x1.13d5d163bd3f7p+32,
      0x1.a8c5c53458ca5p+38, -0x1.5068b3ed69409p+45, 0x1.0ffa575ea7fe9p+52}},
    // -4.03936183974054
    {{-0x1.0284e78599581p+2, 0x1.e78c1e9e43cfep-53, -0x1.2ac17bfd6be92p-108},
     0x1.31c7be9a7d495p-14,
     {{0x1.aca5cf4921642p+4, 0x1.a46a2e0d8fe10p-51}},
     {0x1.44415cd813f8ep+8, 0x1.559b11b2a9c7cp+12, 0x1.96d18e21aebdbp+16, 0x1.0261eb5732e40p+21,
      0x1.55e3dbf99eb3dp+25, 0x1.d14fe49c4e437p+29, 0x1.433dce282da6ep+34}},
    // -5.99860748008088
    {{-0x1.7fe92f591f40dp+2, -0x1.7dd4ed62cbd32p-52, 0x1.2071c071a2146p-108},
     0x1.6dff58c81578cp-19,
     {{-0x1.661f6a43a5e12p+9, -0x1.0c437b83bc0e6p-45}},
     {0x1.f79dcb794f26fp+17, -0x1.d6e8088a19ffep+26, 0x1.ef5d308dbfc97p+35, -0x1.15ea6b0ab529ep+45,
      0x1.44d54e9fe2397p+54, -0x1.8684e40cebb3dp+63, 0x1.df44c1d81c723p+72}},
    // -5.00821816832259
    {{-0x1.4086a57f0b6d9p+2, -0x1.95262b72ca9cap-55, -0x1.bd98d5e0861aap-109},
     0x1.099fd55aacf46p-16,
     {{0x1.ed72e0829ae02p+6, -0x1.fdc1859aea473p-50}},
     {0x1.cecc32ec22f9bp+12, 0x1.253d8563f7264p+19, 0x1.a225df2da6e63p+25, 0x1.3e01773762671p+32,
      0x1.f7d8d5bdcb186p+38, 0x1.9a8d00c77a92cp+45, 0x1.557fd8c490b4bp+52}},
    // -6.99980150789064
    {{-0x1.bffcbf76b86f0p+2, 0x1.853b29347b806p-57, -0x1.0fa018051dd41p-111},
     0x1.a06f4e314cf25p-22,
     {{-0x1.3abf7a5cea91bp+12, -0x1.8257b8abd0511p-42}},
     {0x1.8349a2550422dp+23, -0x1.3d91dadc98428p+35, 0x1.24f3d636f3339p+47, -0x1.20427df1b3492p+59,
      0x1.2775e857fb69cp+71, -0x1.377e70b463c13p+83, 0x1.4f3d28edba5cdp+95}},
    // -6.00138529445316
    {{-0x1.8016b25897c8dp+2, 0x1.27e0f49a4ba72p-54, -0x1.72e1ab15a4d03p-110},
     0x1.6a35882dbcc59p-19,
     {{0x1.69de49e3af2aap+9, 0x1.954b690943b33p-47}},
     {0x1.fce23484cfd10p+17, 0x1.de503a3c37c40p+26, 0x1.f9c7b52558abbp+35, 0x1.1d3d50714416ap+45,
      0x1.4f21e2fb9e060p+54, 0x1.9500994cd8a9ep+63, 0x1.f3a2c23c19d79p+72}},
    // -7.99997519709582
    {{-0x1.ffff97f8159cfp+2, -0x1.e54f415a91586p-55, -0x1.53a5d106f9a3ep-109},
     0x1.a025519cb45d6p-25,
     {{-0x1.3af76fe4c2fabp+15, -0x1.7cc92f0b996a5p-40}},
     {0x1.838e76caaf123p+29, -0x1.3de68b3256526p+44, 0x1.255c052530c71p+59, -0x1.20c2a8418126ap+74,
      0x1.28139342cef00p+89, -0x1.384066c322246p+104, 0x1.502bc4dad47d3p+119}},
    // -7.00019833340732
    {{-0x1.c0033fdedfe1fp+2, 0x1.20bb7d2324678p-52, 0x1.f5536678d69d3p-106},
     0x1.9fc4e67aae761p-22,
     {{0x1.3b407aa387bd1p+12, 0x1.da1e57343b1efp-43}},
     {0x1.83e85daafbad6p+23, 0x1.3e552b5e3c226p+35, 0x1.25e42a45e905bp+47, 0x1.216a3560743eep+59,
      0x1.28e1c70ef5313p+71, 0x1.393e2bc330081p+83, 0x1.5164141f5ae6ap+95}},
};

// The sign of hi is the sign of the pair, so both parts flip together.
math::Pair magnitude(math::Pair a) { return a.hi < 0 ? -a : a; }

}  // namespace

extern "C" {

// log |gamma x|: for x <= -20 by reflection, log pi - log |sin(pi x)| -
// log gamma(1 - x).
double lgamma(double x)
{
    if (isnan(x))
        return x;
    // Both infinities give +inf. integral returns an infinity unchanged, so without this test -inf
    // would count as a pole below.
    if (isinf(x))
        return HUGE_VAL;
    // Zeros of either sign and the negative integers. From 2^52 up in magnitude every double is an
    // integer, so x <= -2^52 ends here and the overflow test below matters for positive x alone.
    if (x <= 0 && math::integral(x, math::Rounding::towardZero) == x)
        return math::poleError(false);
    if (__builtin_fabs(x) > 0x1.754d9278b51a7p+1014)  // beyond it log gamma x > DBL_MAX
        return math::ranged(HUGE_VAL);
    // At |x| = 2^-54 the result is about 37.4, with half an ulp of 2^-48, so the dropped 0.577 x
    // is far too small to matter.
    if (__builtin_fabs(x) < 0x1p-54)  // log gamma x = -log |x| - 0.577... x + O(x^2)
        return math::value(-math::logarithm(__builtin_fabs(x)));
    if (x >= 10)
        return math::value(math::logGammaLarge({x, 0}));
    // 1 - x is at least 21 here, and sum keeps its rounding error. For x = -20.5 the sine is -1,
    // the log of its magnitude is 0, and log pi - log gamma(21.5) is left.
    if (x <= -20)
        return math::value(math::logPi - math::logarithm(magnitude(math::sinPi(x))) -
                           math::logGammaLarge(math::sum(1, -x)));
    // The windows do not overlap, so the order of entries is free. For the zero near -2.45702
    // reach is about 0.00129: x = -2.458 takes the series, x = -2.46 the recurrence.
    for (const Zero &z : zeros)
        if (__builtin_fabs(x - z.at[0]) < z.reach) {
            // Even for x equal to at[0], u is -at[1] - at[2] and not 0, which keeps the relative
            // accuracy of a tiny result.
            math::Pair u = math::sum(x - z.at[0], -z.at[1]) - z.at[2];  // x - at[0] is exact
            return math::value(math::polynomial(u, z.slope, z.tail) * u);
        }
    math::Recurrence r = math::recurrence(x);
    // gamma x is gamma(r.t) divided or multiplied by r.product, so the product's log is subtracted
    // or added.
    math::Pair near2 = math::logGammaNear2(r.t), shift = math::logarithm(magnitude(r.product));
    return math::value(r.divides ? near2 - shift : near2 + shift);
}

float lgammaf(float x) { return math::single(lgamma(x)); }

}
