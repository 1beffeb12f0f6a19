// Rounding in 64-bit integers for the values most programs print: the
// integer part and the fraction bits, each times 10^k, fit in 64 bits, and
// the bits shifted out of the fraction decide the rounding exactly.
#include "fmt/decimal.h"
#include "fmt/digits.h"

namespace fmt {
namespace {

constexpr int maxScale = 19;  // 10^19 is the largest power of ten below 2^64

// The powers of ten that fit in 64 bits and their lengths in bits.
struct Tens {
    uint64_t t[maxScale + 1];
    int bits[maxScale + 1];
};

constexpr Tens makeTens()
{
    Tens p{};
    for (uint64_t i = 0, t = 1; i <= maxScale; i++, t *= 10) {
        p.t[i] = t;
        for (uint64_t u = t; u; u >>= 1)
            p.bits[i]++;
    }
    return p;
}

constexpr Tens tens = makeTens();

// In 32-bit halves: the builtins for 64 bits are library calls on i386.
inline int trailingZeros(uint64_t m)
{
    uint32_t lo = static_cast<uint32_t>(m);
    return lo ? __builtin_ctz(lo) : 32 + __builtin_ctz(static_cast<uint32_t>(m >> 32));
}

inline int bitLength(uint64_t m)  // m > 0
{
    uint32_t hi = static_cast<uint32_t>(m >> 32);
    return hi ? 64 - __builtin_clz(hi) : 32 - __builtin_clz(static_cast<uint32_t>(m));
}

// v = m * 2^e * 10^k rounded to an integer, ties to even, for an m of b
// bits; false when a product might not fit in 64 bits. A product fits when
// the lengths of its factors add up to at most 64.
bool scaled(uint64_t m, int b, int e, int k, uint64_t &v)
{
    uint64_t t = tens.t[k];
    int tb = tens.bits[k];
    if (e >= 0) {
        if (b + e + tb > 64)
            return false;
        v = (m << e) * t;
        return true;
    }
    // The integer part and the fraction's bits, each times 10^k; the bits
    // that the fraction shifts out round the sum. (whole + 1) * t must fit
    // too: the fraction adds less than t and the rounding one more.
    int s = -e, fb = b < s ? b : s;  // the fraction's bits
    if (s >= 64 || fb + tb > 64 || b - s + tb > 64)
        return false;
    uint64_t whole = m >> s, part = (m << (64 - s) >> (64 - s)) * t;
    uint64_t rest = part << (64 - s), half = uint64_t{1} << 63;
    v = whole * t + (part >> s);
    v += rest > half || (rest == half && (v & 1));
    return true;
}

}  // namespace

bool ShortDecimal::set(uint64_t m, int e, int digits, bool fixed)
{
    n = x = 0;
    if (!m)
        return true;
    int t = trailingZeros(m);
    m >>= t;
    e += t;
    int b = bitLength(m);
    // The rounding place: fixed, or counted from the leading digit, whose
    // position is floor((bits - 1) * log10(2)) or one more for a value of
    // that many bits in front of the point. 78913 / 2^18 gives that floor
    // exactly for the few hundred bits that can fit here (>> rounds down).
    int pos = -digits;
    if (!fixed)
        pos += (b + e - 1) * 78913 >> 18;
    for (;;) {
        uint64_t v;
        if (pos > 0 || -pos > maxScale || !scaled(m, b, e, -pos, v))
            return false;
        if (!v)
            return true;  // rounded to zero
        char *end = buf + sizeof buf;
        p = decimal(v, end);
        n = static_cast<int>(end - p);
        x = pos + n - 1;
        if (fixed || n <= digits + 1)
            break;
        pos = x - digits;  // the leading digit is one further up: round again from the value
    }
    while (p[n - 1] == '0')
        n--;
    return true;
}

}  // namespace fmt
