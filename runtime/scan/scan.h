// Reading numbers from text: the one lexer behind strtol, strtod and the scanf
// family. An Input is a window of bytes that its refill function extends, so
// a string and a stream are read the same way; `width` caps what one field
// may take. Each lexer consumes the longest text that is, or begins, a valid
// number (one byte of look-ahead, as a stream allows) and reports where the
// valid number it found ends: strtod stops there, scanf fails unless the two
// agree.
#ifndef _TOSK_SCAN_H
#define _TOSK_SCAN_H

#include <ctype.h>
#include <float.h>
#include <stdarg.h>
#include <stdint.h>

namespace scan {

struct Input {
    const unsigned char *pos;  // next byte
    const unsigned char *lim;  // end of the bytes in hand
    bool (*refill)(Input &);   // brings more bytes into [pos, lim); false at the end of input
    unsigned long count;       // bytes consumed so far
    unsigned long width;       // bytes the current field may still take
};

constexpr unsigned long unlimited = ~0ul;

inline int peek(Input &in)
{
    if (in.width == 0 || (in.pos == in.lim && !in.refill(in)))
        return -1;
    return *in.pos;
}

// Consumes the byte that peek returned.
inline void skip(Input &in)
{
    in.pos++;
    in.count++;
    in.width--;
}

// A NUL-terminated string is handed out in short runs, so it is never
// measured ahead of the reading.
inline bool refillString(Input &in)
{
    const unsigned char *p = in.pos;
    while (p - in.pos < 64 && *p)
        p++;
    in.lim = p;
    return p != in.pos;
}

inline Input fromString(const char *s)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    return {p, p, refillString, 0, unlimited};
}

inline void skipSpace(Input &in)
{
    while (isspace(peek(in)))
        skip(in);
}

// Consumes the bytes of `word` (lower case) while the input matches them in
// any case; returns how many it matched.
inline int match(Input &in, const char *word)
{
    int k = 0;
    for (; word[k]; k++) {
        int c = peek(in);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != word[k])
            break;
        skip(in);
    }
    return k;
}

// The value of a digit in bases up to 36; 36 for anything else.
inline int digitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c |= 0x20;
    return c >= 'a' && c <= 'z' ? c - 'a' + 10 : 36;
}

// The scanf family's core: reads `in` as the format says, storing through
// the pointers in `args`. Returns the number of items assigned, or -1 when
// the input ends before the first conversion.
int formatted(Input &in, const char *format, va_list args);

// ---- Integers

struct Integer {
    unsigned long long magnitude;  // the largest value when it does not fit
    bool negative;
    bool overflow;
};

// Reads an optionally signed integer in `base` 2 to 36, or in base 0 (chosen
// by a 0x or 0 prefix). True when a number was found; `end` is then the count
// at its end.
bool integer(Input &in, int base, Integer &n, unsigned long &end);

// The value in [min, max], clamped with errno = ERANGE when outside.
long long toSigned(const Integer &n, long long min, long long max);
// The value as an unsigned type whose largest value is `max` (all ones); a
// minus sign negates it in that type.
unsigned long long toUnsigned(const Integer &n, unsigned long long max);

// ---- Floating point

// A binary interchange-like format. The decimal limits let the exact
// conversion stop early and bound its big numbers.
struct Format {
    int bits;       // significand bits, the leading one included
    int minExp;     // exponent of the smallest normal number
    int maxExp;     // exponent of the largest finite number
    int maxDigits;  // significant digits of the longest halfway point between neighbours
    int overExp;    // every value of at least 10^overExp overflows
    int zeroExp;    // every value below 10^zeroExp rounds to zero
};

// maxDigits is the length of (2^(bits+1) - 1) * 5^(bits - minExp), the
// halfway point with the most digits: a digit after that many can only break
// a tie, so it counts just as "non-zero".
constexpr Format floatFormat{24, -126, 127, 113, 39, -46};
constexpr Format doubleFormat{53, -1022, 1023, 768, 309, -324};
#if LDBL_MANT_DIG == 64
constexpr Format longDoubleFormat{64, -16382, 16383, 11515, 4933, -4951};  // x87 extended
#else
constexpr Format longDoubleFormat = doubleFormat;
#endif

// A result in its fields: the biased exponent (0 for zero and subnormals,
// all ones for infinities and NaNs) and the significand with its leading bit
// in place (bit bits-1), as the x87 format stores it.
struct Binary {
    uint64_t significand;
    int exponent;
    bool negative;
};

// Reads an optionally signed decimal or hexadecimal floating constant,
// infinity or NaN, rounded to nearest-even in format f; sets errno = ERANGE
// on overflow and on an inexact tiny result. True when a number was found;
// `end` is then the count at its end.
bool floating(Input &in, const Format &f, Binary &b, unsigned long &end);

float toFloat(const Binary &b);
double toDouble(const Binary &b);
long double toLongDouble(const Binary &b);

// The leading bits of a value as a conversion produces them: the first
// `precision` exactly, then the bit after them, then whether any later bit
// is set. Leading zeros are not significant and are dropped.
struct Bits {
    int precision;
    long long count;  // significant bits seen
    uint64_t m;       // the first min(count, precision) of them
    bool half;        // bit number precision + 1
    bool sticky;      // any bit after that

    void push(unsigned bit)
    {
        if (!count && !bit)
            return;
        if (++count <= precision)
            m = m << 1 | bit;
        else if (count == precision + 1)
            half = bit;
        else
            sticky |= bit;
    }

    // The `width` bits of v (v below 2^width), most significant first: the
    // same as that many pushes.
    void pushWord(uint64_t v, int width)
    {
        if (!count) {
            if (!v)
                return;
            width = 64 - __builtin_clzll(v);
        }
        if (count < precision) {
            int take = precision - count < width ? static_cast<int>(precision - count) : width;
            m = take == 64 ? v : m << take | v >> (width - take);
            count += take;
            width -= take;
            v &= width ? ~0ull >> (64 - width) : 0;
        }
        if (width && count == precision) {
            half = v >> (width - 1) & 1;
            count++;
            width--;
            v &= width ? ~0ull >> (64 - width) : 0;
        }
        if (width) {
            sticky |= v != 0;
            count += width;
        }
    }
};

// Rounds the value 1.xxx * 2^e2 held in `bits` to format f.
Binary round(const Format &f, Bits &bits, long long e2, bool negative);

// ---- Exact decimal conversion

// Decimal significands of up to this many digits fit a word.
constexpr int maxWordDigits = 19;

// 10^0 to 10^19, every power of ten that fits a word.
constexpr struct PowersOfTen {
    uint64_t of[maxWordDigits + 1];
    constexpr PowersOfTen() : of{1}
    {
        for (int i = 1; i <= maxWordDigits; i++)
            of[i] = of[i - 1] * 10;
    }
} powersOfTen;

// Nine decimal digits fit 32 bits, and so does 10^9; ten digits do not.
constexpr int digits32 = 9;
static_assert(powersOfTen.of[digits32] >> 32 == 0 && powersOfTen.of[digits32 + 1] >> 32 != 0);

// D * 10^e as the bits and the exponent of the leading one, for a non-zero D
// of at most maxWordDigits digits and e small enough for word arithmetic;
// false, with `out` untouched, beyond that.
bool convertWord(uint64_t d, long long e, Bits &out, long long &e2);

// The usual shape of a decimal constant, read straight from a string where
// it starts: an optional sign, at most maxWordDigits significant digits
// with an optional point, an optional exponent, a value in convertWord's
// reach. Like floating() for such a text; false for any other text, which
// floating() then reads.
bool plainDecimal(const char *s, const Format &f, Binary &b, unsigned long &end);

// Words for the big numbers of a conversion to f: at most maxDigits + 1
// digits, a value below 10^overExp, or 5^k with k at most
// maxDigits + 1 - zeroExp; one bit more for the division's shifts.
constexpr int bigWords(const Format &f)
{
    long long digits = f.maxDigits + 1 > f.overExp ? f.maxDigits + 1 : f.overExp;
    long long bits10 = digits * 3322 / 1000 + 1, bits5 = (digits - f.zeroExp) * 2322 / 1000 + 1;
    return static_cast<int>(((bits10 > bits5 ? bits10 : bits5) + 1) / 32 + 1);
}

// A decimal significand, accumulated digit by digit into a big integer. Only
// the first maxDigits significant digits are kept; later ones matter only as
// "some were non-zero", which a final 1 after the kept ones records exactly.
class Decimal {
public:
    explicit Decimal(const Format &f) : format(f) {}

    // The next digit of the significand; `fraction` once past the point.
    void digit(int d, bool fraction);

    // Produces the bits of the significand times 10^exp10 into `out` and
    // returns the exponent of its leading bit; leaves `out` empty for zero.
    long long convert(long long exp10, Bits &out);

private:
    // A non-negative integer in 32-bit words, least significant first, big
    // enough for any conversion to the widest format.
    struct Big {
        uint32_t w[bigWords(longDoubleFormat)];
        int n = 0;

        void mulAdd(uint32_t factor, uint32_t addend);
        void mulPow5(long long k);
        void shiftLeft(int bits);
        void sub(const Big &b);
        int compare(const Big &b) const;
        int bitLength() const;
    };

    void push(int d);
    void flush();

    const Format &format;
    Big n;                  // the kept digits before `chunk`
    uint32_t chunk = 0;     // up to digits32 digits not yet in n
    int chunkDigits = 0;
    int kept = 0;           // digits in n and chunk together
    long long zeros = 0;    // zeros after the kept digits, kept only if a non-zero one follows
    long long seen = 0;     // significant digits so far
    long long point = 0;    // significant digits before the point (negative: zeros after it)
    bool dropped = false;   // a non-zero digit beyond maxDigits
};

}  // namespace scan

#endif
