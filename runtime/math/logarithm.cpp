// The logarithm kernel. x = 2^e m with 0.6875 <= m < 1.375; m falls in one
// of 128 intervals, each with a 1/c of seven fractional bits, so that
// r = m/c - 1 is exact and |r| <= 2^-7; then log x = e ln2 + log c + log1p r,
// log c from the table and log1p r from its Taylor series. log and logf are
// here too, where their fast paths join them.
#include "math/kernels.h"

namespace {

struct Interval {
    double inverse;  // 1/c
    math::Pair log;  // log c
};

// Interval j holds the m whose bits lie in [bits(0.6875) + j 2^45, + 2^45).
constexpr Interval intervals[128] = {
    {0x1.7400000000000p+0, {-0x1.7eaf83b82afc3p-2, -0x1.92ce979ed2950p-56}},
    {0x1.7200000000000p+0, {-0x1.792a55fdd47a2p-2, -0x1.f057691fe9ed7p-56}},
    {0x1.7000000000000p+0, {-0x1.739d7f6bbd007p-2, 0x1.8c76ceb014b04p-56}},
    {0x1.6e00000000000p+0, {-0x1.6e08eaa2ba1e4p-2, 0x1.cfb1b39ca3a0fp-56}},
    {0x1.6c00000000000p+0, {-0x1.686c81e9b14afp-2, 0x1.ddea0f7f58e3dp-57}},
    {0x1.6a00000000000p+0, {-0x1.62c82f2b9c795p-2, -0x1.7b7af915300e5p-57}},
    {0x1.6800000000000p+0, {-0x1.5d1bdbf5809cap-2, -0x1.4236383dc7fe1p-56}},
    {0x1.6600000000000p+0, {-0x1.5767717455a6cp-2, -0x1.526adb283660cp-56}},
    {0x1.6400000000000p+0, {-0x1.51aad872df82dp-2, -0x1.3927ac19f55e3p-59}},
    {0x1.6200000000000p+0, {-0x1.4be5f957778a1p-2, 0x1.259b35b04813dp-57}},
    {0x1.6000000000000p+0, {-0x1.4618bc21c5ec2p-2, -0x1.f42decdeccf1dp-56}},
    {0x1.5e00000000000p+0, {-0x1.404308686a7e4p-2, 0x1.0bcfb6082ce6dp-56}},
    {0x1.5c00000000000p+0, {-0x1.3a64c556945eap-2, 0x1.c68651945f97cp-57}},
    {0x1.5a00000000000p+0, {-0x1.347dd9a987d55p-2, 0x1.4dd4c580919f8p-57}},
    {0x1.5800000000000p+0, {-0x1.2e8e2bae11d31p-2, 0x1.8f4cdb95ebdf9p-56}},
    {0x1.5600000000000p+0, {-0x1.2895a13de86a3p-2, -0x1.7ad24c13f040ep-56}},
    {0x1.5400000000000p+0, {-0x1.22941fbcf7966p-2, 0x1.76f5eb09628afp-56}},
    {0x1.5200000000000p+0, {-0x1.1c898c16999fbp-2, 0x1.0e5c62aff1c44p-60}},
    {0x1.5000000000000p+0, {-0x1.1675cababa60ep-2, -0x1.ce63eab883717p-61}},
    {0x1.5000000000000p+0, {-0x1.1675cababa60ep-2, -0x1.ce63eab883717p-61}},
    {0x1.4e00000000000p+0, {-0x1.1058bf9ae4ad5p-2, -0x1.89fa0ab4cb31dp-58}},
    {0x1.4c00000000000p+0, {-0x1.0a324e27390e3p-2, -0x1.7dcfde8061c03p-56}},
    {0x1.4a00000000000p+0, {-0x1.0402594b4d041p-2, 0x1.28ec217a5022dp-57}},
    {0x1.4800000000000p+0, {-0x1.fb9186d5e3e2bp-3, 0x1.caaae64f21acbp-57}},
    {0x1.4600000000000p+0, {-0x1.ef0adcbdc5936p-3, -0x1.48637950dc20dp-57}},
    {0x1.4600000000000p+0, {-0x1.ef0adcbdc5936p-3, -0x1.48637950dc20dp-57}},
    {0x1.4400000000000p+0, {-0x1.e27076e2af2e6p-3, 0x1.61578001e0162p-59}},
    {0x1.4200000000000p+0, {-0x1.d5c216b4fbb91p-3, -0x1.6e443597e4d40p-57}},
    {0x1.4000000000000p+0, {-0x1.c8ff7c79a9a22p-3, 0x1.4f689f8434012p-57}},
    {0x1.3e00000000000p+0, {-0x1.bc286742d8cd6p-3, -0x1.4fce744870f55p-58}},
    {0x1.3e00000000000p+0, {-0x1.bc286742d8cd6p-3, -0x1.4fce744870f55p-58}},
    {0x1.3c00000000000p+0, {-0x1.af3c94e80bff3p-3, 0x1.398cff3641985p-58}},
    {0x1.3a00000000000p+0, {-0x1.a23bc1fe2b563p-3, -0x1.93711b07a998cp-59}},
    {0x1.3800000000000p+0, {-0x1.9525a9cf456b4p-3, -0x1.d904c1d4e2e26p-57}},
    {0x1.3800000000000p+0, {-0x1.9525a9cf456b4p-3, -0x1.d904c1d4e2e26p-57}},
    {0x1.3600000000000p+0, {-0x1.87fa06520c911p-3, 0x1.bf7fdbfa08d9ap-57}},
    {0x1.3400000000000p+0, {-0x1.7ab890210d909p-3, -0x1.be36b2d6a0608p-59}},
    {0x1.3200000000000p+0, {-0x1.6d60fe719d21dp-3, 0x1.caae268ecd179p-57}},
    {0x1.3200000000000p+0, {-0x1.6d60fe719d21dp-3, 0x1.caae268ecd179p-57}},
    {0x1.3000000000000p+0, {-0x1.5ff3070a793d4p-3, 0x1.bc60efafc6f6ep-58}},
    {0x1.2e00000000000p+0, {-0x1.526e5e3a1b438p-3, 0x1.746ff8a470d3ap-57}},
    {0x1.2e00000000000p+0, {-0x1.526e5e3a1b438p-3, 0x1.746ff8a470d3ap-57}},
    {0x1.2c00000000000p+0, {-0x1.44d2b6ccb7d1ep-3, -0x1.9f4f6543e1f88p-57}},
    {0x1.2a00000000000p+0, {-0x1.371fc201e8f74p-3, -0x1.de6cb62af18a0p-58}},
    {0x1.2a00000000000p+0, {-0x1.371fc201e8f74p-3, -0x1.de6cb62af18a0p-58}},
    {0x1.2800000000000p+0, {-0x1.29552f81ff523p-3, -0x1.301771c407dbfp-57}},
    {0x1.2600000000000p+0, {-0x1.1b72ad52f67a0p-3, -0x1.483023472cd74p-58}},
    {0x1.2600000000000p+0, {-0x1.1b72ad52f67a0p-3, -0x1.483023472cd74p-58}},
    {0x1.2400000000000p+0, {-0x1.0d77e7cd08e59p-3, -0x1.9a5dc5e9030acp-57}},
    {0x1.2200000000000p+0, {-0x1.fec9131dbeabbp-4, 0x1.5746b9981b36cp-58}},
    {0x1.2200000000000p+0, {-0x1.fec9131dbeabbp-4, 0x1.5746b9981b36cp-58}},
    {0x1.2000000000000p+0, {-0x1.e27076e2af2e6p-4, 0x1.61578001e0162p-60}},
    {0x1.1e00000000000p+0, {-0x1.c5e548f5bc743p-4, -0x1.5d617ef8161b1p-60}},
    {0x1.1e00000000000p+0, {-0x1.c5e548f5bc743p-4, -0x1.5d617ef8161b1p-60}},
    {0x1.1c00000000000p+0, {-0x1.a926d3a4ad563p-4, -0x1.942f48aa70ea9p-58}},
    {0x1.1c00000000000p+0, {-0x1.a926d3a4ad563p-4, -0x1.942f48aa70ea9p-58}},
    {0x1.1a00000000000p+0, {-0x1.8c345d6319b21p-4, 0x1.4a697ab3424a9p-61}},
    {0x1.1800000000000p+0, {-0x1.6f0d28ae56b4cp-4, 0x1.906d99184b992p-58}},
    {0x1.1800000000000p+0, {-0x1.6f0d28ae56b4cp-4, 0x1.906d99184b992p-58}},
    {0x1.1600000000000p+0, {-0x1.51b073f06183fp-4, -0x1.a49e39a1a8be4p-58}},
    {0x1.1600000000000p+0, {-0x1.51b073f06183fp-4, -0x1.a49e39a1a8be4p-58}},
    {0x1.1400000000000p+0, {-0x1.341d7961bd1d1p-4, 0x1.b599f227becbbp-58}},
    {0x1.1200000000000p+0, {-0x1.16536eea37ae1p-4, 0x1.79da3e8c22cdap-60}},
    {0x1.1200000000000p+0, {-0x1.16536eea37ae1p-4, 0x1.79da3e8c22cdap-60}},
    {0x1.1000000000000p+0, {-0x1.f0a30c01162a6p-5, -0x1.85f325c5bbacdp-59}},
    {0x1.1000000000000p+0, {-0x1.f0a30c01162a6p-5, -0x1.85f325c5bbacdp-59}},
    {0x1.0e00000000000p+0, {-0x1.b42dd711971bfp-5, 0x1.eb9759c130499p-60}},
    {0x1.0e00000000000p+0, {-0x1.b42dd711971bfp-5, 0x1.eb9759c130499p-60}},
    {0x1.0c00000000000p+0, {-0x1.77458f632dcfcp-5, -0x1.18d3ca87b9296p-59}},
    {0x1.0a00000000000p+0, {-0x1.39e87b9febd60p-5, 0x1.5bfa937f551bbp-59}},
    {0x1.0a00000000000p+0, {-0x1.39e87b9febd60p-5, 0x1.5bfa937f551bbp-59}},
    {0x1.0800000000000p+0, {-0x1.f829b0e783300p-6, -0x1.33e3f04f1ef23p-60}},
    {0x1.0800000000000p+0, {-0x1.f829b0e783300p-6, -0x1.33e3f04f1ef23p-60}},
    {0x1.0600000000000p+0, {-0x1.7b91b07d5b11bp-6, 0x1.5b602ace3a510p-60}},
    {0x1.0600000000000p+0, {-0x1.7b91b07d5b11bp-6, 0x1.5b602ace3a510p-60}},
    {0x1.0400000000000p+0, {-0x1.fc0a8b0fc03e4p-7, 0x1.83092c59642a1p-62}},
    {0x1.0400000000000p+0, {-0x1.fc0a8b0fc03e4p-7, 0x1.83092c59642a1p-62}},
    {0x1.0200000000000p+0, {-0x1.fe02a6b106789p-8, 0x1.e44b7e3711ebfp-67}},
    {0x1.0200000000000p+0, {-0x1.fe02a6b106789p-8, 0x1.e44b7e3711ebfp-67}},
    {0x1.0000000000000p+0, {0.0, 0.0}},
    {0x1.0000000000000p+0, {0.0, 0.0}},
    {0x1.fc00000000000p-1, {0x1.010157588de71p-7, 0x1.46662d417ced0p-62}},
    {0x1.f800000000000p-1, {0x1.0205658935847p-6, 0x1.27c8e8416e71fp-60}},
    {0x1.f400000000000p-1, {0x1.8492528c8cabfp-6, -0x1.d192d0619fa67p-60}},
    {0x1.f000000000000p-1, {0x1.0415d89e74444p-5, 0x1.c05cf1d753622p-59}},
    {0x1.ec00000000000p-1, {0x1.466aed42de3eap-5, -0x1.cdd6f7f4a137ep-59}},
    {0x1.e800000000000p-1, {0x1.894aa149fb343p-5, 0x1.a8be97660a23dp-60}},
    {0x1.e400000000000p-1, {0x1.ccb73cdddb2ccp-5, -0x1.e48fb0500efd4p-59}},
    {0x1.e000000000000p-1, {0x1.08598b59e3a07p-4, -0x1.dd7009902bf32p-58}},
    {0x1.dc00000000000p-1, {0x1.2aa04a44717a5p-4, -0x1.d15d38d2fa3f7p-58}},
    {0x1.d800000000000p-1, {0x1.4d3115d207eacp-4, 0x1.769f42c7842ccp-58}},
    {0x1.d400000000000p-1, {0x1.700d30aeac0e1p-4, -0x1.72566212cdd05p-61}},
    {0x1.d400000000000p-1, {0x1.700d30aeac0e1p-4, -0x1.72566212cdd05p-61}},
    {0x1.d000000000000p-1, {0x1.9335e5d594989p-4, -0x1.478a85704ccb7p-58}},
    {0x1.cc00000000000p-1, {0x1.b6ac88dad5b1cp-4, -0x1.0057eed1ca59fp-59}},
    {0x1.c800000000000p-1, {0x1.da727638446a2p-4, 0x1.401fa71733019p-58}},
    {0x1.c400000000000p-1, {0x1.fe89139dbd566p-4, -0x1.ac9f4215f9393p-58}},
    {0x1.c400000000000p-1, {0x1.fe89139dbd566p-4, -0x1.ac9f4215f9393p-58}},
    {0x1.c000000000000p-1, {0x1.1178e8227e47cp-3, -0x1.0e63a5f01c691p-58}},
    {0x1.bc00000000000p-1, {0x1.23d712a49c202p-3, -0x1.6e38161051d69p-57}},
    {0x1.b800000000000p-1, {0x1.365fcb0159016p-3, 0x1.7d411a5b944adp-58}},
    {0x1.b800000000000p-1, {0x1.365fcb0159016p-3, 0x1.7d411a5b944adp-58}},
    {0x1.b400000000000p-1, {0x1.4913d8333b561p-3, -0x1.0d5604930f135p-58}},
    {0x1.b000000000000p-1, {0x1.5bf406b543db2p-3, -0x1.1f5b44c0df7e7p-61}},
    {0x1.ac00000000000p-1, {0x1.6f0128b756abcp-3, -0x1.8de59c21e166cp-57}},
    {0x1.ac00000000000p-1, {0x1.6f0128b756abcp-3, -0x1.8de59c21e166cp-57}},
    {0x1.a800000000000p-1, {0x1.823c16551a3c2p-3, -0x1.1232ce70be781p-57}},
    {0x1.a400000000000p-1, {0x1.95a5adcf7017fp-3, 0x1.142c507fb7a3dp-58}},
    {0x1.a400000000000p-1, {0x1.95a5adcf7017fp-3, 0x1.142c507fb7a3dp-58}},
    {0x1.a000000000000p-1, {0x1.a93ed3c8ad9e3p-3, 0x1.bcafa9de97203p-57}},
    {0x1.9c00000000000p-1, {0x1.bd087383bd8adp-3, 0x1.dd355f6a516d7p-60}},
    {0x1.9c00000000000p-1, {0x1.bd087383bd8adp-3, 0x1.dd355f6a516d7p-60}},
    {0x1.9800000000000p-1, {0x1.d1037f2655e7bp-3, 0x1.60629242471a2p-57}},
    {0x1.9400000000000p-1, {0x1.e530effe71012p-3, 0x1.2276041f43042p-59}},
    {0x1.9400000000000p-1, {0x1.e530effe71012p-3, 0x1.2276041f43042p-59}},
    {0x1.9000000000000p-1, {0x1.f991c6cb3b379p-3, 0x1.f665066f980a2p-57}},
    {0x1.9000000000000p-1, {0x1.f991c6cb3b379p-3, 0x1.f665066f980a2p-57}},
    {0x1.8c00000000000p-1, {0x1.07138604d5862p-2, 0x1.cdb16ed4e9138p-56}},
    {0x1.8800000000000p-1, {0x1.1178e8227e47cp-2, -0x1.0e63a5f01c691p-57}},
    {0x1.8800000000000p-1, {0x1.1178e8227e47cp-2, -0x1.0e63a5f01c691p-57}},
    {0x1.8400000000000p-1, {0x1.1bf99635a6b95p-2, -0x1.12aeb84249223p-57}},
    {0x1.8400000000000p-1, {0x1.1bf99635a6b95p-2, -0x1.12aeb84249223p-57}},
    {0x1.8000000000000p-1, {0x1.269621134db92p-2, 0x1.e0efadd9db02bp-56}},
    {0x1.8000000000000p-1, {0x1.269621134db92p-2, 0x1.e0efadd9db02bp-56}},
    {0x1.7c00000000000p-1, {0x1.314f1e1d35ce4p-2, -0x1.3d69909e5c3dcp-56}},
    {0x1.7800000000000p-1, {0x1.3c25277333184p-2, -0x1.2ad27e50a8ec6p-56}},
    {0x1.7800000000000p-1, {0x1.3c25277333184p-2, -0x1.2ad27e50a8ec6p-56}},
    {0x1.7400000000000p-1, {0x1.4718dc271c41bp-2, 0x1.8fb4c14c56eefp-60}},
};

constexpr uint64_t bitsOfLeast = 0x3fe6000000000000;  // 0.6875

// (log1p r - r + r^2/2) / r^3 up to r^7: for |r| <= 2^-7 the rest is below
// 2^-73 r.
constexpr double taylor[] = {1.0 / 3, -1.0 / 4, 1.0 / 5, -1.0 / 6, 1.0 / 7, -1.0 / 8, 1.0 / 9, -1.0 / 10};

// x = 2^exponent m, and r = m/c - 1 exactly for m's interval c.
struct Argument {
    int exponent;
    const Interval &c;
    double r;
};

Argument argument(double x)
{
    uint64_t b = math::bits(math::narrow(x));
    int e = 0;
    if (b < uint64_t{1} << 52) {  // subnormal
        b = math::bits(x * 0x1p54);
        e = -54;
    }
    uint64_t u = b - bitsOfLeast;
    int shift = static_cast<int>(static_cast<int64_t>(u) >> 52);
    const Interval &c = intervals[u >> 45 & 127];
    double m = math::fromBits(b - (static_cast<uint64_t>(shift) << 52));
    // m/c - 1 in two exact steps: m's upper half times 1/c is exact and
    // close to 1, and the rest adds bits that the exact result has room for.
    double mh = math::upperHalf(m);
    return {e + shift, c, (mh * c.inverse - 1) + (m - mh) * c.inverse};
}

}  // namespace

namespace math {

Logarithm logParts(double x)
{
    Argument a = argument(x);
    double r = a.r;
    Pair r2 = square(r);
    Pair p = quickSum(r, -0.5 * r2.hi);
    p = quickSum(p.hi, p.lo - 0.5 * r2.lo + r * r2.hi * polynomial(r, taylor));
    return {a.exponent, a.c.log + p};
}

namespace {

// log x = value within bound, in double arithmetic.
struct Bounded {
    Pair value;
    double bound;
};

// head + r exactly: |head| >= |r| unless head is 0 (tables.py checks
// |log c| >= |r| where c is not 1, and for a nonzero exponent |head| >
// ln2 - 0.38).
Pair headPlus(Pair head, double r) { return quickSum(head.hi, r); }

[[gnu::always_inline]] inline Bounded quickLogBounded(double x)
{
    Argument a = argument(x);
    double r = a.r, r2 = r * r;
    Pair head = quickSum(ln2.hi * a.exponent, a.c.log.hi);  // the product is exact
    Pair v = headPlus(head, r);
    double lo = v.lo + head.lo + (ln2.lo * a.exponent + a.c.log.lo) + r2 * (-0.5 + r * polynomial(r, taylor));
    // r is exact and |r| <= 2^-7: r^2 rounds by 2^-54 r^2, the sums of lo
    // by 5 2^-53 of its terms, at most 2^-52 |v.hi| + 2^-34 + r^2/2 (the
    // 2^-34 only where |v.hi| > 1/4); the series leaves out less than
    // 2^-73 |r|, and |r| <= 1.01 |log x| (tables.py checks it).
    double bound = 0x1p-50 * r2 + 0x1.8p-72 * __builtin_fabs(v.hi);
    return {{v.hi, lo}, bound};
}

// log x for a finite x > 0 in double arithmetic: false where its rounding
// is not sure, for logarithm to decide.
[[gnu::always_inline]] inline bool roundedLog(double x, double &result)
{
    Bounded l = quickLogBounded(x);
    return surelyRounded(l.value, l.bound, result);
}

}  // namespace

bool quickLogTimes(double x, Pair factor, double &result)
{
    Bounded l = quickLogBounded(x);
    Pair p = product(l.value.hi, factor.hi);
    double tail = p.lo + (l.value.hi * factor.lo + l.value.lo * factor.hi);
    // The log's error grows with the factor; the product is within 2^-104
    // of itself, and the three roundings of the tail are 2^-53 each of at
    // most |tail| + 2^-52 |p.hi|.
    double bound = 1.01 * factor.hi * l.bound + (0x1p-51 * __builtin_fabs(tail) + 0x1p-100 * __builtin_fabs(p.hi));
    return surelyRounded({p.hi, tail}, bound, result);
}

Pair quickLogPair(double x)
{
    Argument a = argument(x);
    double r = a.r;
    Pair head = quickSum(ln2.hi * a.exponent, a.c.log.hi);  // the product is exact
    Pair v = headPlus(head, r);
    Pair half = product(r, -0.5 * r);
    Pair s = quickSum(v.hi, half.hi);  // |v.hi| >= |r| >= 2^8 r^2/2
    // The sums before this one are exact, and so is -r^2/2 but for 2^-104
    // of it. What is left: r^3 (1/3 - r/4 ...) rounds by 5 2^-53 of itself
    // with the series' constants, below 2^-66.2 |r|, the last sum of the
    // small terms by 2^-53 of at most 2^-15 |r| + 2^-51 |log x|, the others
    // by far less, and the series leaves out less than 2^-73 |r|; and
    // |r| <= 1.01 |log x| (tables.py checks both bounds on r).
    double lo = (s.lo + v.lo + half.lo + head.lo + (ln2.lo * a.exponent + a.c.log.lo)) + r * (r * r) * polynomial(r, taylor);
    return quickSum(s.hi, lo);
}

namespace {

// log x = head + log1p r, for a normal finite float x > 0: from float's
// bits, m has 24 bits and 1/c 9, so r = m/c - 1 is exact in one step, and
// |r| <= 2^-7.
struct FloatLogArgument {
    double head, r;
};

[[gnu::always_inline]] inline FloatLogArgument floatLogArgument(float x)
{
    constexpr uint32_t bitsOfLeastFloat = 0x3f300000;  // 0.6875f
    constexpr double ln2Double = 0x1.62e42fefa39efp-1;
    uint32_t u = bits(x) - bitsOfLeastFloat;
    int exponent = static_cast<int32_t>(u) >> 23;
    const Interval &c = intervals[u >> 16 & 127];
    float m = fromBits<float>(bits(x) - (static_cast<uint32_t>(exponent) << 23));
    return {exponent * ln2Double + c.log.hi, static_cast<double>(m) * c.inverse - 1};
}

// quickLogOfFloat, inline in the functions of this file: on i386 a double
// returned from a call comes back through the x87.
[[gnu::always_inline]] inline double logOfFloat(float x)
{
    // The series to r^7 leaves out less than 2^-52 of r, and the three sums
    // round by 2^-53 of terms no larger than twice the result (and 1/c = 1
    // near 1): within 2^-47 of the result.
    constexpr double shortTaylor[] = {-1.0 / 2, 1.0 / 3, -1.0 / 4, 1.0 / 5, -1.0 / 6, 1.0 / 7};
    FloatLogArgument a = floatLogArgument(x);
    return a.head + (a.r + a.r * a.r * math::polynomial(a.r, shortTaylor));
}

// log x rounded to float, for a normal finite float x > 0, with a shorter
// series than logOfFloat's: to r^5 it leaves out less than 1.01 |r|^6 / 6,
// 2^-37.5 of the result as |r| <= 1.01 |log x|; with the roundings, as
// above, within 2^-37.4 of the result, below 2^16 units of its last bit.
[[gnu::always_inline]] inline bool roundedLogFloat(float x, float &result)
{
    constexpr double shorterTaylor[] = {-1.0 / 2, 1.0 / 3, -1.0 / 4, 1.0 / 5};
    FloatLogArgument a = floatLogArgument(x);
    return surelySingle(a.head + (a.r + a.r * a.r * math::polynomial(a.r, shorterTaylor)), 1 << 16, result);
}

}  // namespace

double quickLogOfFloat(float x) { return logOfFloat(x); }

Pair logarithm(double x)
{
    Logarithm l = logParts(x);
    return Pair{ln2.hi * l.exponent, ln2.lo * l.exponent} + l.rest;
}

// log(hi + lo) = log hi + d - d^2/2, d = lo/hi, in double-double: near 1
// d may be as large as the result itself.
Pair logarithm(Pair x)
{
    Pair d = Pair{x.lo, 0} / Pair{x.hi, 0};
    return logarithm(x.hi) + (d - 0.5 * d.hi * d.hi);
}

}  // namespace math

extern "C" {

double log(double x)
{
    double r;
    if (math::within(x, 0x1p-1074, DBL_MAX) && math::roundedLog(x, r))
        return r;
    if (math::logOutside(x, r))
        return r;
    return math::value(math::logarithm(x));
}

float logf(float x)
{
    float r;
    if (math::within(x, FLT_MIN, FLT_MAX) && math::roundedLogFloat(x, r))
        return r;
    return math::single(log(x));
}

}
