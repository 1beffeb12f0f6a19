// x * y + z rounded once, on the integer significands: the 106-bit product
// and the addend meet in a 128-bit sum, and only its rounding to the
// result's format loses bits. fmaf rounds the same sum to float.
#include "math/internal.h"

namespace {

struct Wide {
    uint64_t hi, lo;
};

// a * b for a, b below 2^53.
Wide multiply(uint64_t a, uint64_t b)
{
    uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    uint64_t low = a0 * b0, middle = a1 * b0 + a0 * b1;  // middle < 2^54
    uint64_t lo = low + (middle << 32);
    return {a1 * b1 + (middle >> 32) + (lo < low), lo};
}

Wide shiftLeft(Wide x, int s)  // 0 <= s < 64
{
    return s ? Wide{x.hi << s | x.lo >> (64 - s), x.lo << s} : x;
}

// x >> s, with any bit shifted out kept in the lowest bit (sticky).
Wide shiftRight(Wide x, int s)
{
    if (s == 0)
        return x;
    if (s >= 128)
        return {0, (x.hi | x.lo) != 0};
    Wide r;
    uint64_t lost;
    if (s >= 64) {
        int t = s - 64;
        lost = x.lo | (t ? x.hi << (64 - t) : 0);
        r = {0, t ? x.hi >> t : x.hi};
    } else {
        lost = x.lo << (64 - s);
        r = {x.hi >> s, x.lo >> s | x.hi << (64 - s)};
    }
    r.lo |= lost != 0;
    return r;
}

bool below(Wide a, Wide b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
Wide plus(Wide a, Wide b) { return {a.hi + b.hi + (a.lo + b.lo < a.lo), a.lo + b.lo}; }
Wide minus(Wide a, Wide b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }

int topBit(Wide x) { return x.hi ? 127 - __builtin_clzll(x.hi) : 63 - __builtin_clzll(x.lo); }

// The nonzero s * 2^e rounded to F, to nearest, ties to even.
template <typename F> F rounded(bool negative, Wide s, int e)
{
    constexpr int p = math::Format<F>::fractionBits + 1;
    constexpr int minNormal = 1 - math::Format<F>::bias, minExponent = minNormal - p + 1;
    int top = topBit(s) + e;
    int keep = top >= minNormal ? p : top - minExponent + 1;  // fewer bits below the normal range
    int shift = topBit(s) + 1 - keep;
    // The kept bits, then a guard bit, then a sticky bit.
    Wide r = shift >= 2 ? shiftRight(s, shift - 2) : shiftLeft(s, 2 - shift);
    uint64_t m = r.lo >> 2;
    if ((r.lo & 2) && (r.lo & 5) && ++m >> p) {  // rounded up to the next power of two
        m >>= 1;
        shift++;
    }
    return math::ranged(math::compose<F>(negative, m, static_cast<long>(e) + shift));
}

template <typename F> F fused(double x, double y, double z)
{
    if (isnan(x) || isnan(y) || isnan(z))
        return static_cast<F>(x * y + z);
    if (isinf(x) || isinf(y)) {
        double p = x * y;  // an infinity, or a NaN for inf * 0
        if (isnan(p) || (isinf(z) && signbit(z) != signbit(p)))
            return static_cast<F>(math::domainError());
        return static_cast<F>(p);
    }
    if (isinf(z))
        return static_cast<F>(z);
    if (x == 0 || y == 0)
        return static_cast<F>(x * y + z);  // exact: a zero product

    math::Parts a = math::decompose(x), b = math::decompose(y);
    bool negative = a.negative != b.negative;
    // The product at bits 124..125 of the sum, the addend at bit 125.
    Wide sum = shiftLeft(multiply(a.significand, b.significand), 20);
    int e = a.exponent + b.exponent - 20;
    if (z != 0) {
        math::Parts c = math::decompose(z);
        Wide addend = {c.significand << 9, 0};
        int ec = c.exponent - 73;
        if (ec > e) {
            sum = shiftRight(sum, ec > e + 200 ? 200 : ec - e);
            e = ec;
        } else {
            addend = shiftRight(addend, e > ec + 200 ? 200 : e - ec);
        }
        if (c.negative == negative) {
            sum = plus(sum, addend);
        } else if (below(sum, addend)) {
            sum = minus(addend, sum);
            negative = c.negative;
        } else {
            sum = minus(sum, addend);
        }
        if (!sum.hi && !sum.lo)
            return 0;  // an exact zero of opposite terms is +0
    }
    return rounded<F>(negative, sum, e);
}

}  // namespace

extern "C" {

double fma(double x, double y, double z) { return fused<double>(x, y, z); }

float fmaf(float x, float y, float z) { return fused<float>(x, y, z); }

}
