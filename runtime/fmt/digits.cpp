// Decimal digits two at a time from a table of the pairs 00 to 99, and 64-bit
// values in 10^9 chunks, so the 32-bit targets divide only 32-bit numbers
// by constants (which compile to multiplications).
#include <string.h>
#include "fmt/digits.h"

namespace fmt {
namespace {

struct Pairs {
    char d[200];
};

constexpr Pairs makePairs()
{
    Pairs p{};
    for (int i = 0; i < 100; i++) {
        p.d[2 * i] = static_cast<char>('0' + i / 10);
        p.d[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}

constexpr Pairs pairs = makePairs();

// The builtin, because the freestanding build would otherwise call memcpy
// for every two bytes.
inline void pair(char *out, uint32_t v) { __builtin_memcpy(out, pairs.d + 2 * v, 2); }

}  // namespace

void nineDigits(uint32_t w, char *out)
{
    out[0] = static_cast<char>('0' + w / 100000000);
    w %= 100000000;
    uint32_t hi = w / 10000, lo = w % 10000;
    pair(out + 1, hi / 100);
    pair(out + 3, hi % 100);
    pair(out + 5, lo / 100);
    pair(out + 7, lo % 100);
}

char *decimal(uint64_t v, char *end)
{
    while (v >> 32) {
        uint32_t low;
        v = div1e9(v, low);
        end -= 9;
        nineDigits(low, end);
    }
    uint32_t u = static_cast<uint32_t>(v);
    for (; u >= 100; u /= 100)
        pair(end -= 2, u % 100);
    if (u >= 10)
        pair(end -= 2, u);
    else
        *--end = static_cast<char>('0' + u);
    return end;
}

}  // namespace fmt
