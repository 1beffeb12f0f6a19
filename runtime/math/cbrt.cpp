// cbrt from a short approximation c of 17 bits, whose cube is exact: then
// u - c^3 is exact too, and cbrt u = c (1 + d)^(1/3), d = (u - c^3)/c^3,
// from the series in d, |d| < 2^-15.
#include "math/internal.h"
#include "math/pair.h"

namespace {

// cbrt m for 1 <= m < 2, to 2^-19 (a Chebyshev fit).
constexpr double estimate[] = {0x1.e68ceb1fc3429p-2, 0x1.a9da3cc66f245p-1,  -0x1.d758498b983bcp-2,
                               0x1.92bfc00e33108p-3, -0x1.8bd2dce403128p-5, 0x1.4c7608a04eba1p-8};
constexpr double cbrtOfTwo[3] = {1, 0x1.428a2f98d728bp+0, 0x1.965fea53d6e3dp+0};  // 2^(r/3)
// ((1 + d)^(1/3) - 1) / d
constexpr double series[] = {1.0 / 3, -1.0 / 9, 5.0 / 81, -10.0 / 243};

double root(double x)
{
    math::Parts p = math::decompose(x);
    int e = p.exponent + 52, q = (e >= 0 ? e : e - 2) / 3, r = e - 3 * q;  // e = 3q + r, 0 <= r < 3
    double m = math::fromBits((p.significand & math::fractionOf<double>) | math::bits(1.0));
    double u = m * math::twoTo(r);
    double c0 = math::narrow(math::polynomial(m, estimate) * cbrtOfTwo[r]);
    double c = math::fromBits((math::bits(c0) + (uint64_t{1} << 35)) & ~((uint64_t{1} << 36) - 1));
    double cube = c * c * c;  // exact: 51 bits
    double d = math::narrow((u - cube) / cube);
    double root = math::value({c, c * d * math::polynomial(d, series)});
    return math::twoTo(q) * (p.negative ? -root : root);
}

}  // namespace

extern "C" {

double cbrt(double x) { return x == 0 || !isfinite(x) ? x + x : root(x); }

float cbrtf(float x) { return math::single(cbrt(x)); }

}
