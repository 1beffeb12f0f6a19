// atan(a/b) = atan c + atan t with c = j/16 nearest a/b and
// t = (a - c b) / (b + c a), |t| <= 1/32, all in double-double: a and b
// never meet in a rounded quotient.
#include "kernels.h"

namespace {

// atan(j/16), j = 0..16.
constexpr math::Pair atans[17] = {
    {0.0, 0.0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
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
    return atans[j] + at;
}

}  // namespace

namespace math {

Pair angle(Pair a, Pair b) { return a.hi > b.hi ? halfPi - nearZero(b, a) : nearZero(a, b); }

Pair complementRoot(double x)
{
    double a = __builtin_fabs(x);
    Pair w = a < 0.5 ? 1.0 - product(a, a) : sum(1, a) * (1 - a);  // 1 - a is exact there
    return squareRoot(w);
}

}  // namespace math
