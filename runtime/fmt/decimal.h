// The values that %e, %f, %g and %a print: a floating-point value taken
// apart, and its exact or short decimal image, rounded to a place.
#ifndef _TOSK_FMT_DECIMAL_H
#define _TOSK_FMT_DECIMAL_H

#include <float.h>
#include <stdint.h>

namespace fmt {

// A floating-point value taken apart: m * 2^e when finite. hexBits is the
// number of mantissa bits that %a prints after the point (52 for double, 60
// for the x87 format, whose top four bits form the digit before the point).
struct Float {
    enum Kind : uint8_t { finite, infinite, nan };
    Kind kind;
    bool neg;
    bool wide;  // an x87 long double: needs the larger decimal buffer
    int hexBits;
    uint64_t m;
    int e;
};

Float fromDouble(double v);
Float fromLong(long double v);

// Words of the decimal image of the widest value of a format: the largest
// integer part, or the longest fraction (one digit per bit below the point)
// behind the three words of the mantissa, plus one word for a rounding carry.
constexpr int decimalWords(int mantDig, int minExp, int maxExp)
{
    int integer = (maxExp * 30103 / 100000 + 1 + 8) / 9 + 2;
    int fraction = 4 + (mantDig - minExp + 8) / 9;
    return integer > fraction ? integer : fraction;
}
constexpr int doubleWords = decimalWords(DBL_MANT_DIG, DBL_MIN_EXP, DBL_MAX_EXP);
constexpr int longWords = decimalWords(LDBL_MANT_DIG, LDBL_MIN_EXP, LDBL_MAX_EXP);

// No value of any format has digits further than this from its point or its
// leading digit, so rounding to a finer place changes nothing.
constexpr int maxDigits = 20000;
static_assert(maxDigits > LDBL_MANT_DIG - LDBL_MIN_EXP + 20);

// The exact decimal value of m * 2^e in base-10^9 words, most significant
// first: w[a..z) hold the digits, all other words are zero, and w[point-1]
// holds the units. A fraction longer than the caller needs is cut short;
// `inexact` then says that the part cut off was not zero, which is all that
// correct rounding needs to know about it.
struct Decimal {
    uint32_t *w;
    int size;
    int a, z, point;
    bool inexact;

    // Takes the value with room for `digits` digits after the point (fixed)
    // or after the leading digit (otherwise), and one more for rounding.
    void set(uint64_t m, int e, int digits, bool fixed);
    // Rounds to a multiple of 10^pos, ties to even.
    void round(int pos);
    // Positions (powers of ten) of the leading and the lowest non-zero
    // digit; 0 for zero.
    int exponent() const;
    int lowest() const;
    // Digits from position hi downward, at most n: sets n to how many were
    // produced and returns them in buf, or null for a run of zeros.
    const char *digits(int hi, unsigned &n, char *buf) const;
};

// The same rounding for the common values whose rounded digits fit in 64
// bits, with 64-bit arithmetic in place of the words: the digits p[0..n),
// without trailing zeros, the first at position x; all others are zero.
struct ShortDecimal {
    char buf[20];
    const char *p;
    int n, x;

    // Takes m * 2^e rounded to `digits` digits after the point (fixed) or
    // after the leading digit (otherwise), ties to even; false when the
    // value or the precision is too large for 64 bits.
    bool set(uint64_t m, int e, int digits, bool fixed);
    int exponent() const { return n ? x : 0; }
    int lowest() const { return n ? x - n + 1 : 0; }
};

}  // namespace fmt

#endif
