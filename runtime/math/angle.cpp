// atan(a/b) = atan c + atan t with c = j/16 nearest a/b and
// t = (a - c b) / (b + c a), |t| <= 1/32, all in double-double: a and b
// never meet in a rounded quotient. After it, the fast paths of atan2 and
// atan and of their float versions, in double arithmetic: the same with
// c = j/64, and the rounding test.
#include "math/kernels.h"

namespace {

// atan(j/64), j = 0..64, from tables.py.
constexpr math::Pair atans[65] = {
    {0.0, 0.0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55}
};

// (atan t - t) / t^3 = -1/3 + w/5 - ..., w = t^2 <= 2^-10, to the term that
// leaves less than 2^-63 t out.
constexpr double taylor[] = {-1.0 / 3, 1.0 / 5, -1.0 / 7, 1.0 / 9, -1.0 / 11, 1.0 / 13};

math::Pair nearZero(math::Pair a, math::Pair b)
{
    int j = static_cast<int>(a.hi / b.hi * 16 + 0.5);
    double c = j / 16.0;
    math::Pair t = (a - b * c) / (b + a * c);
    double w = t.hi * t.hi;
    math::Pair at = math::quickSum(t.hi, t.lo + t.hi * (w * math::polynomial(w, taylor)));
    return atans[4 * j] + at;
}

// (atan t - t) / t^3 = -1/3 + w/5 - ..., w = t^2, to w^3/9: for
// |t| <= 2^-7 (1 + 2^-10) the rest is below 2^-73 |t|.
constexpr double shortTaylor[] = {-1.0 / 3, 1.0 / 5, -1.0 / 7, 1.0 / 9};

// The angle of (b, a), b = |x| and a = |y| for atan2, is theta = atan(n/d),
// n and d the smaller and the larger of them, and then phi = base + sign
// theta: pi/2 - theta where a > b, and pi less that where x < 0.
struct Octant {
    double n, d;
    math::Pair base;
    double sign;
};

Octant octant(double a, double b, bool negative)
{
    bool swap = a > b;
    return {swap ? b : a, swap ? a : b, swap ? math::halfPi : negative ? math::pi : math::Pair{0, 0},
            swap != negative ? -1.0 : 1.0};
}

}  // namespace

namespace math {

Pair angle(Pair a, Pair b) { return a.hi > b.hi ? halfPi - nearZero(b, a) : nearZero(a, b); }

Pair complementRoot(double x)
{
    double a = __builtin_fabs(x);
    Pair w = a < 0.5 ? 1.0 - square(a) : sum(1, a) * (1 - a);  // 1 - a is exact there
    return squareRoot(w);
}

// q = n/d as q + qlo, then j = 64 q rounded: theta = atan(j/64) + atan t,
// t = (q - c) / (1 + q c), |t| <= 2^-7 (1 + 2^-10), and t = q at j = 0.
bool quickAtan2(double y, double x, double &result)
{
    Octant o = octant(__builtin_fabs(y), __builtin_fabs(x), x < 0);
    // q within 2^-52 of n/d. n - q d: qh dh is within 2^-22.9 of n, so n
    // less it is exact, and the three steps after it round by 2^-75 n
    // each: q + qlo is within 2^-73.4 q of n/d.
    double inverse = 1 / o.d, q = narrow(o.n * inverse);
    Split qs = split(q), ds = split(o.d);
    double qlo = ((((o.n - qs.hi * ds.hi) - qs.hi * ds.lo) - qs.lo * ds.hi) - qs.lo * ds.lo) * inverse;
    Nearest j = nearest(q * 64);
    double t0 = q, t1 = qlo;
    if (j.integer) {
        // j >= 1 only for q > 2^-7 (64 q at 1/2 rounds to 0), so q - c is
        // exact. w = 1 + qc c is exact for qc, q to a multiple of 2^-19,
        // with at most 27 bits, and wlo = (q - qc + qlo) c within 2^-72.
        // t0 = t to a multiple of 2^-32, of at most 26 bits: t0 w is
        // exact, and so is u - t0 w (multiples of 2^-59 below 2^-31). What
        // t0 leaves, t1, is then within 2^-78 of itself.
        constexpr double coarse = 0x1.8p33, fine = 0x1.8p20;  // their ulps are 2^-19 and 2^-32
        double c = j.value * 0x1p-6, u = q - c;
        double qc = narrow(q + coarse) - coarse;
        double w = 1 + qc * c, wlo = ((q - qc) + qlo) * c;
        double inverseW = 1 / (w + wlo);
        t0 = narrow(u * inverseW + fine) - fine;
        t1 = ((u - t0 * w) + (qlo - t0 * wlo)) * inverseW;
    }
    double t = t0 + t1, z = t * t;
    double series = t * z * polynomial(z, shortTaylor);
    // phi = base + sign (atan c + t0 + t1 + series). |t0| is below atan c
    // for j >= 1, and the base is 0 or above pi/4: the two sums are exact.
    const Pair &a = atans[j.integer];
    Pair h = quickSum(o.base.hi, o.sign * a.hi);
    Pair g = quickSum(h.hi, o.sign * t0);
    double lo = (h.lo + g.lo) + (o.base.lo + o.sign * ((a.lo + t1) + series));
    // Relative to theta (which phi is not below): the series rounds by 7
    // 2^-53 of t^3/3, below 2^-65.8, and leaves out 2^-73; q + qlo adds
    // 2^-73, t1 2^-71 and the last sums 2^-74: 2^-65 bounds them.
    double r;
    if (!surelyRounded({g.hi, lo}, 0x1p-65 * __builtin_fabs(g.hi), r))
        return false;
    result = y < 0 ? -r : r;
    return true;
}

// The same in plain double arithmetic: q within 2^-53 of n/d, t within
// 3 2^-53 of itself, the series to t^7 leaves out 2^-63 |t|, and each of
// the three sums rounds by 2^-53 of at most twice phi: below 2^-50.2 of
// phi, 2^3 units of its last bit.
bool quickAtan2Float(double y, double x, float &result)
{
    Octant o = octant(__builtin_fabs(y), __builtin_fabs(x), x < 0);
    double q = o.n / o.d;
    if (!(q >= 0x1p-100))  // a result below float's normal range
        return false;
    Nearest j = nearest(q * 64);
    double c = j.value * 0x1p-6;
    double t = (q - c) / (1 + q * c), z = t * t;
    double theta = atans[j.integer].hi + (t + t * z * (shortTaylor[0] + z * (shortTaylor[1] + z * shortTaylor[2])));
    float r;
    if (!surelySingle(o.base.hi + o.sign * theta, 1 << 3, r))
        return false;
    result = y < 0 ? -r : r;
    return true;
}

}  // namespace math
