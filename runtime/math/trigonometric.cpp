// The fast path of sin, cos and tan for |x| < 2^20, in double arithmetic:
// x = n pi/2 + r by Cody and Waite's reduction with pi/2 in three parts,
// r = j/64 + t with |t| <= 2^-7, and f(j/64 + t) from sin and cos of j/64
// (a table) and short Taylor series of sin t and cos t. What the rounding
// test cannot settle goes to the exact path (reduce.cpp, sincos.cpp).
#include "math/kernels.h"

namespace {

// pi/2 = part[0] + part[1] + part[2] within 2^-122; the first two have 33
// bits, so n part[0] and n part[1] are exact for n < 2^20.
constexpr double part[3] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e037073p-69};
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
constexpr double quarterPi = 0x1.921fb54442d18p-1;

// sin or cos of j/64: hi + lo within 2^-106 relative, and upper, the upper
// 26 bits of hi, whose product with a number of 27 bits is exact.
struct Angle {
    double hi, lo, upper;
};

struct Point {
    Angle sin, cos;
};

// j = 0..50, up to pi/4 (and what rounding puts beyond it), from tables.py.
constexpr Point points[51] = {
    {{0.0, 0.0, 0.0}, {0x1.0000000000000p+0, 0.0, 0x1.0000000000000p+0}},
    {{0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fffaaa8000000p-7}, {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55, 0x1.fff0000000000p-1}},
    {{0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffeaaa8000000p-6}, {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55, 0x1.ffc0010000000p-1}},
    {{0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.7fdc010000000p-5}, {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56, 0x1.ff70068000000p-1}},
    {{0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ffaaae8000000p-5}, {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55, 0x1.ff00150000000p-1}},
    {{0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.3facb10000000p-4}, {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57, 0x1.fe70340000000p-1}},
    {{0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.7f70100000000p-4}, {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55, 0x1.fdc06b8000000p-1}},
    {{0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.bf1b780000000p-4}, {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57, 0x1.fcf0c80000000p-1}},
    {{0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.feaaee8000000p-4}, {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55, 0x1.fc01550000000p-1}},
    {{0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.1f0d3d0000000p-3}, {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58, 0x1.faf2220000000p-1}},
    {{0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.3eb3128000000p-3}, {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55, 0x1.f9c3408000000p-1}},
    {{0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.5e44fc8000000p-3}, {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55, 0x1.f874c28000000p-1}},
    {{0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.7dc1028000000p-3}, {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55, 0x1.f706bd8000000p-1}},
    {{0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.9d252d0000000p-3}, {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57, 0x1.f579488000000p-1}},
    {{0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.bc6f848000000p-3}, {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57, 0x1.f3cc7c0000000p-1}},
    {{0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57, 0x1.db9e158000000p-3}, {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56, 0x1.f200730000000p-1}},
    {{0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.faaeed0000000p-3}, {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55, 0x1.f015498000000p-1}},
    {{0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.0cd00c8000000p-2}, {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59, 0x1.ee0b1f8000000p-1}},
    {{0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.1c37d60000000p-2}, {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55, 0x1.ebe2148000000p-1}},
    {{0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.2b8ddc0000000p-2}, {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55, 0x1.e99a4c0000000p-1}},
    {{0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.3ad1290000000p-2}, {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55, 0x1.e733ea0000000p-1}},
    {{0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56, 0x1.4a00c98000000p-2}, {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55, 0x1.e4af148000000p-1}},
    {{0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.591bc98000000p-2}, {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58, 0x1.e20bf48000000p-1}},
    {{0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.6821388000000p-2}, {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55, 0x1.df4ab38000000p-1}},
    {{0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.7710250000000p-2}, {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58, 0x1.dc6b7e8000000p-1}},
    {{0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56, 0x1.85e7a10000000p-2}, {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55, 0x1.d96e828000000p-1}},
    {{0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.94a6be8000000p-2}, {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55, 0x1.d653f00000000p-1}},
    {{0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.a34c918000000p-2}, {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56, 0x1.d31bf88000000p-1}},
    {{0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.b1d8300000000p-2}, {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55, 0x1.cfc6cf8000000p-1}},
    {{0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.c048b10000000p-2}, {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57, 0x1.cc54aa0000000p-1}},
    {{0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.ce9d2e0000000p-2}, {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56, 0x1.c8c5bf8000000p-1}},
    {{0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.dcd4c10000000p-2}, {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57, 0x1.c51a488000000p-1}},
    {{0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58, 0x1.eaee870000000p-2}, {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55, 0x1.c152800000000p-1}},
    {{0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.f8e99e0000000p-2}, {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56, 0x1.bd6ea30000000p-1}},
    {{0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.0362938000000p-1}, {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58, 0x1.b96eee8000000p-1}},
    {{0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.0a40218000000p-1}, {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58, 0x1.b553a40000000p-1}},
    {{0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.110d0c0000000p-1}, {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56, 0x1.b11d040000000p-1}},
    {{0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57, 0x1.17c8e58000000p-1}, {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55, 0x1.accb520000000p-1}},
    {{0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.1e73430000000p-1}, {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57, 0x1.a85ed40000000p-1}},
    {{0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.250bb90000000p-1}, {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55, 0x1.a3d7d00000000p-1}},
    {{0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55, 0x1.2b91de8000000p-1}, {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55, 0x1.9f368e8000000p-1}},
    {{0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.32054b0000000p-1}, {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55, 0x1.9a7b5a0000000p-1}},
    {{0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.3865970000000p-1}, {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55, 0x1.95a67e0000000p-1}},
    {{0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58, 0x1.3eb25d0000000p-1}, {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56, 0x1.90b8478000000p-1}},
    {{0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.44eb380000000p-1}, {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55, 0x1.8bb1058000000p-1}},
    {{0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.4b0fc40000000p-1}, {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56, 0x1.8691088000000p-1}},
    {{0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.511f9f8000000p-1}, {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57, 0x1.8158a30000000p-1}},
    {{0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.571a690000000p-1}, {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57, 0x1.7c08278000000p-1}},
    {{0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.5cffc10000000p-1}, {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57, 0x1.769fec0000000p-1}},
    {{0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.62cf498000000p-1}, {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55, 0x1.7120468000000p-1}},
    {{0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6888a48000000p-1}, {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56, 0x1.6b898f8000000p-1}}
};

// x - n pi/2 = hi + lo, |lo| <= 2^-53 |hi|, within 2^-100.
struct Argument {
    int n;
    double hi, lo;
};

// False where x lies within 2^-14 of a nonzero multiple of pi/2 (one case
// in 10^4): beyond it the sum below is exact, and r is above 2^-16, so the
// reduction's error stays below 2^-84 of it.
[[gnu::always_inline]] inline bool reduce(double x, Argument &a)
{
    if (math::magnitudeBelow(x, quarterPi)) {
        a = {0, x, 0};
        return true;
    }
    math::Nearest n = math::nearest(x * twoOverPi);
    double r = x - n.value * part[0];  // exact: x is near n part[0]
    if (math::magnitudeBelow(r, 0x1p-14))
        return false;
    // n part[1] is exact and below 2^-14.5; n part[2] rounds by 2^-102, the
    // difference by 2^-106 |s.hi| + 2^-102, and n (pi/2 - part[0] - part[1]
    // - part[2]) is below 2^-103.
    math::Pair s = math::quickSum(r, -(n.value * part[1]));
    s = math::quickSum(s.hi, s.lo - n.value * part[2]);
    a = {n.integer, s.hi, s.lo};
    return true;
}

// The Taylor series to t^7 and t^6 leave out less than 2^-81 |t| and 2^-71.
constexpr double sinTerms[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040};
constexpr double cosTerms[] = {-1.0 / 2, 1.0 / 24, -1.0 / 720};

// r = hi + lo >= 0 is j/64 + t + lo: the table point, and what f(j/64 + t +
// lo) needs of t and lo: t = t1 + t2 with t1 q exact for the q of the
// point, sin t - t and cos t - 1.
struct Near {
    const Point &point;
    double t, t1, t2, rl, sinRest, cosRest;
};

[[gnu::always_inline]] inline Near near(double hi, double lo)
{
    math::Nearest j = math::nearest(hi * 64);
    double t = hi - j.value * 0x1p-6;  // exact
    // t1: t to a multiple of 2^-33, the ulp of 1.5 2^19, 27 bits for
    // |t| <= 2^-7 (rounded twice on the x87, still within 2^-33 of t); at
    // 0, where cos is 1 and sin 0, all of t.
    constexpr double shifter = 0x1.8p19;
    double t1 = j.integer ? math::narrow(t + shifter) - shifter : t;
    double z = t * t;
    return {points[j.integer], t, t1, t - t1, lo, t * z * math::polynomial(z, sinTerms),
            z * math::polynomial(z, cosTerms)};
}

Angle negative(const Angle &a) { return {-a.hi, -a.lo, -a.upper}; }

// f(a + t + rl) at a = j/64 as p cos t + q sin t: for sin, p = sin a and
// q = cos a; for cos, p = cos a and q = -sin a. That is
// p + q t + q (sin t - t) + p (cos t - 1) + rl (q - p t), with p + q t1 in
// two parts, exactly (|p| >= |q t1| or p is 0 at every table point).
// Relative to the result, which is at least p/2 at every point: the sum of
// the small terms (below 2^-14 of it) rounds by 6 2^-53 of itself, the
// series' terms by 5 2^-53 of themselves; the series leave out 2^-70; the
// reduction adds 2^-84 and the rl terms left out 2^-100: 2^-62 bounds them.
[[gnu::always_inline]] inline math::Pair combine(const Angle &p, const Angle &q, const Near &o)
{
    math::Pair head = math::quickSum(p.hi, q.upper * o.t1);
    double qRest = (q.hi - q.upper) + q.lo;
    double lo = ((head.lo + p.lo) + (q.upper * o.t2 + qRest * o.t)) + (q.hi * o.sinRest + p.hi * o.cosRest) +
                o.rl * (q.hi - p.hi * o.t);
    return {head.hi, lo};
}

constexpr double bound = 0x1p-62;

}  // namespace

namespace math {

bool quickSine(double x, int quadrant, double &result)
{
    Argument a;
    if (!reduce(x, a))
        return false;
    // sin(x + quadrant pi/2) is sin r, cos r, -sin r, -cos r as n + quadrant
    // is 0, 1, 2, 3 mod 4; sin is odd, cos even.
    unsigned n = static_cast<unsigned>(a.n + quadrant);
    bool negative = n & 2;
    if (math::belowZero(a.hi)) {
        a.hi = -a.hi;
        a.lo = -a.lo;
        negative ^= !(n & 1);
    }
    Near c = near(a.hi, a.lo);
    Pair v = n & 1 ? combine(c.point.cos, ::negative(c.point.sin), c) : combine(c.point.sin, c.point.cos, c);
    double r;
    if (!surelyRounded(v, bound * __builtin_fabs(v.hi), r))
        return false;
    result = negative ? -r : r;
    return true;
}

bool quickTan(double x, double &result)
{
    Argument a;
    if (!reduce(x, a))
        return false;
    // tan r or -1/tan r as n is even or odd; tan is odd.
    bool negative = math::belowZero(a.hi);
    Near c = near(negative ? -a.hi : a.hi, negative ? -a.lo : a.lo);
    Pair s = combine(c.point.sin, c.point.cos, c), k = combine(c.point.cos, ::negative(c.point.sin), c);
    if (a.n & 1) {
        Pair t = -k;
        k = s;
        s = t;
    }
    // s/k: q = s.hi/k.hi to 2^-52, then what s - q k leaves, exactly but
    // for 2^-104 of s, over k rounded (k.lo is then below 2^-53 of k.hi);
    // with s and k each within 2^-62, 2^-60.9 bounds it.
    k = quickSum(k.hi, k.lo);
    double inverse = 1 / k.hi, q = narrow(s.hi * inverse);
    Pair p = product(q, k.hi);
    double rest = ((s.hi - p.hi) - p.lo + (s.lo - q * k.lo)) * inverse;
    double r;
    if (!surelyRounded({q, rest}, 0x1.1p-61 * __builtin_fabs(q), r))
        return false;
    result = negative ? -r : r;
    return true;
}

}  // namespace math
