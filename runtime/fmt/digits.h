// Decimal digits of integers, without a 64-bit division: the formatter's
// integers, its exact decimals and strftime's numbers.
#ifndef _TOSK_FMT_DIGITS_H
#define _TOSK_FMT_DIGITS_H

#include <stdint.h>

namespace fmt {

// x / 10^9 and x % 10^9 for x < 10^9 * 2^32, without a 64-bit division (a
// library call on the 32-bit targets): a reciprocal estimate from the top
// bits is at most four short of the quotient, and a few subtractions fix it.
inline uint32_t divSmall(uint64_t x, uint32_t &rem)
{
    uint32_t q = static_cast<uint32_t>(static_cast<uint32_t>(x >> 30) * uint64_t{2305843009} >> 31);
    uint64_t r = x - static_cast<uint64_t>(q) * 1000000000u;
    for (; r >= 1000000000u; r -= 1000000000u)
        q++;
    rem = static_cast<uint32_t>(r);
    return q;
}

// Any 64-bit v split at 10^9: long division over its two halves.
inline uint64_t div1e9(uint64_t v, uint32_t &rem)
{
    uint32_t hi = static_cast<uint32_t>(v >> 32);
    uint32_t q = hi / 1000000000u;
    uint64_t x = static_cast<uint64_t>(hi - q * 1000000000u) << 32 | static_cast<uint32_t>(v);
    return static_cast<uint64_t>(q) << 32 | divSmall(x, rem);
}

// Writes exactly nine digits of w < 10^9 at out.
void nineDigits(uint32_t w, char *out);
// Writes the decimal digits of v so that they end at end; returns the first.
char *decimal(uint64_t v, char *end);

}  // namespace fmt

#endif
