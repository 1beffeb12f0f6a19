// Rounding a binary value to a floating format, and laying the result out as
// float, double and long double.
#include <errno.h>
#include "scan/scan.h"

namespace scan {

Binary round(const Format &f, Bits &bits, long long e2, bool negative)
{
    if (!bits.count)
        return {0, 0, negative};
    const uint64_t top = 1ull << (f.bits - 1);
    uint64_t m = bits.count < f.bits ? bits.m << (f.bits - bits.count) : bits.m;
    bool half = bits.half, sticky = bits.sticky;

    // Below the normal range the significand loses bits. Like glibc on x86,
    // a result is tiny (and ERANGE when inexact) unless rounding it to full
    // precision would already reach the smallest normal number.
    bool tiny = false;
    if (e2 < f.minExp) {
        tiny = !(e2 == f.minExp - 1 && m == 2 * top - 1 && half);
        for (long long s = f.minExp - e2 < 65 ? f.minExp - e2 : 65; s; s--) {
            sticky |= half;
            half = m & 1;
            m >>= 1;
        }
        e2 = f.minExp;
    }
    bool inexact = half || sticky;
    if (half && (sticky || (m & 1)) && ++m == 2 * top) {  // 2 * top wraps to 0 for 64 bits
        m = top;
        e2++;
    }
    if (e2 > f.maxExp) {
        errno = ERANGE;
        return {top, 2 * f.maxExp + 1, negative};
    }
    if (tiny && inexact)
        errno = ERANGE;
    return {m, m & top ? static_cast<int>(e2) + f.maxExp : 0, negative};
}

float toFloat(const Binary &b)
{
    uint32_t w = static_cast<uint32_t>(b.negative) << 31 | static_cast<uint32_t>(b.exponent) << 23 |
                 (static_cast<uint32_t>(b.significand) & 0x7fffff);
    return __builtin_bit_cast(float, w);
}

double toDouble(const Binary &b)
{
    uint64_t w = static_cast<uint64_t>(b.negative) << 63 | static_cast<uint64_t>(b.exponent) << 52 |
                 (b.significand & 0xfffffffffffffull);
    return __builtin_bit_cast(double, w);
}

long double toLongDouble(const Binary &b)
{
#if LDBL_MANT_DIG == 64
    // x87: the significand with its explicit leading bit, then sign and exponent.
    unsigned char raw[sizeof(long double)] = {};
    uint16_t se = static_cast<uint16_t>(b.negative << 15 | b.exponent);
    __builtin_memcpy(raw, &b.significand, 8);
    __builtin_memcpy(raw + 8, &se, 2);
    return __builtin_bit_cast(long double, raw);
#else
    return toDouble(b);
#endif
}

}  // namespace scan
