// Floating-point values taken apart into sign, kind and m * 2^e.
#include <string.h>
#include "fmt/decimal.h"

namespace fmt {

Float fromDouble(double v)
{
    uint64_t bits = __builtin_bit_cast(uint64_t, v);
    Float f{Float::finite, static_cast<bool>(bits >> 63), false, 52, bits & ((uint64_t{1} << 52) - 1), -1074};
    unsigned exp = bits >> 52 & 0x7ff;
    if (exp == 0x7ff)
        f.kind = f.m ? Float::nan : Float::infinite;
    else if (exp) {
        f.m |= uint64_t{1} << 52;
        f.e = static_cast<int>(exp) - 1075;
    }
    return f;
}

#if LDBL_MANT_DIG == 64
// The x87 format: a 64-bit mantissa whose top bit is explicit, then a 15-bit
// exponent and the sign.
Float fromLong(long double v)
{
    unsigned char bytes[10];
    memcpy(bytes, &v, sizeof bytes);
    uint64_t m;
    uint16_t top;
    memcpy(&m, bytes, 8);
    memcpy(&top, bytes + 8, 2);
    Float f{Float::finite, static_cast<bool>(top >> 15), true, 60, m, -16445};
    unsigned exp = top & 0x7fff;
    if (exp == 0x7fff)
        f.kind = m << 1 ? Float::nan : Float::infinite;
    else if (exp)
        f.e = static_cast<int>(exp) - 16383 - 63;
    return f;
}
#else
static_assert(LDBL_MANT_DIG == DBL_MANT_DIG);
Float fromLong(long double v) { return fromDouble(v); }
#endif

}  // namespace fmt
