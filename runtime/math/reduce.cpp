// Reduction of x by multiples of pi/2: Cody and Waite's for |x| < 2^20,
// with pi/2 in four parts; Payne and Hanek's beyond, on the binary digits
// of 2/pi in integer arithmetic. No double is closer than 2^-61 to a
// multiple of pi/2, so about 125 bits of x mod pi/2 are enough.
#include "math/kernels.h"

namespace {

// pi/2 = part[0] + part[1] + part[2] + part[3]; the first three have 33
// bits, so n part[i] is exact for n < 2^20.
constexpr double part[4] = {0x1.921fb54400000p+0, 0x1.0b4611a600000p-34, 0x1.3198a2e000000p-69,
                            0x1.b839a252049c1p-104};
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;

// The first 1280 bits of 2/pi, 32 to a word.
constexpr uint32_t digits[40] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

math::Quadrant reduceMedium(double x)
{
    math::Nearest n = math::nearest(x * twoOverPi);
    math::Pair r = {x - n.value * part[0], 0};  // exact: x is near n part[0], or n is 0
    for (int i = 1; i < 4; i++)
        r = r - n.value * part[i];
    return {n.integer, r};
}

// Bits [at, at + 64) of the little-endian number p (zeros beyond it).
uint64_t bitsAt(const uint32_t *p, int words, int at)
{
    uint64_t r = 0;
    for (int i = 0; i < 64; i += 32) {
        int w = (at + i) >> 5, s = (at + i) & 31;
        uint64_t lo = w >= 0 && w < words ? p[w] : 0, hi = w + 1 >= 0 && w + 1 < words ? p[w + 1] : 0;
        r |= static_cast<uint64_t>(static_cast<uint32_t>(s ? lo >> s | hi << (32 - s) : lo)) << i;
    }
    return r;
}

// |x| >= 2^20, x = M 2^E with M of 53 bits.
math::Quadrant reduceLarge(double x)
{
    math::Parts m = math::decompose(x);
    int e = m.exponent;
    // x 2/pi = sum of M digits[k] 2^(E - 32k - 32): the words whose terms
    // are multiples of 4 add nothing to n mod 4 or to r; the seven after
    // them leave out less than 2^(53 - 191).
    int first = e >= 34 ? (e - 34) / 32 + 1 : 0;
    constexpr int used = 7, productWords = used + 2;
    uint32_t p[productWords] = {};
    uint64_t half[2] = {m.significand & 0xffffffff, m.significand >> 32};
    for (int h = 0; h < 2; h++) {
        uint64_t carry = 0;
        for (int i = 0; i < used; i++) {
            uint64_t t = half[h] * digits[first + used - 1 - i] + p[i + h] + carry;
            p[i + h] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        p[used + h] += static_cast<uint32_t>(carry);
    }
    // The product is x 2/pi times 2^point.
    int point = 32 * (first + used) - e;
    unsigned n = static_cast<unsigned>(bitsAt(p, productWords, point)) & 3;
    uint64_t f1 = bitsAt(p, productWords, point - 64), f0 = bitsAt(p, productWords, point - 128);
    bool negative = f1 >> 63;  // the fraction is 1/2 or more: r is below 0
    if (negative) {
        n++;
        f1 = ~f1 + (f0 == 0);
        f0 = -f0;
    }
    // The fraction's 128 bits to two doubles of 53 bits each; f1 is not 0,
    // as the fraction is at least 2^-62.
    int zeros = __builtin_clzll(f1);
    uint64_t g1 = zeros ? f1 << zeros | f0 >> (64 - zeros) : f1, g0 = f0 << zeros;
    double hi = static_cast<double>(g1 >> 11) * math::twoTo(-53 - zeros);
    double lo = static_cast<double>((g1 & 0x7ff) << 42 | g0 >> 22) * 0x1p-106 * math::twoTo(-zeros);
    math::Pair r = math::Pair{hi, lo} * math::halfPi;
    if (negative)
        r = -r;
    return {static_cast<int>(n), r};
}

}  // namespace

namespace math {

Quadrant reduceHalfPi(double x)
{
    double a = __builtin_fabs(x);
    if (a <= 0x1.921fb54442d18p-1)
        return {0, {x, 0}};
    if (a < 0x1p20)
        return reduceMedium(x);
    Quadrant q = reduceLarge(a);
    return x < 0 ? Quadrant{-q.n, -q.r} : q;
}

}  // namespace math
