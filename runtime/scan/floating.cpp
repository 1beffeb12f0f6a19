// The floating-point lexer of strtod and scanf: decimal and hexadecimal
// constants, infinity and NaN, in any case.
#include "scan/scan.h"

namespace scan {

namespace {

// An exponent after its letter: [+-]digits. It moves `end` and counts only
// with a digit; its size saturates far beyond any format's range.
long long exponent(Input &in, int letter, unsigned long &end)
{
    if ((peek(in) | 0x20) != letter)
        return 0;
    skip(in);
    int c = peek(in);
    bool negative = c == '-';
    if (c == '+' || c == '-')
        skip(in);
    long long e = 0;
    bool found = false;
    for (; (c = peek(in)) >= '0' && c <= '9'; skip(in)) {
        if (e < 1000000000000000ll)
            e = e * 10 + (c - '0');
        found = true;
        end = in.count + 1;
    }
    return found ? (negative ? -e : e) : 0;
}

Binary special(const Format &f, bool negative, uint64_t fraction)
{
    return {1ull << (f.bits - 1) | fraction, 2 * f.maxExp + 1, negative};
}

// After "nan(": the n-char-sequence and its ")". Like glibc, a sequence that
// is one integer in C syntax gives the quiet NaN's payload, as strtoull reads
// it (ERANGE included). False without the ")".
bool nanPayload(Input &in, uint64_t &payload)
{
    Integer n{0, false, false};
    unsigned long end = 0;
    bool number = digitValue(peek(in)) < 10 && integer(in, 0, n, end) && end == in.count;
    int c;
    while (digitValue(c = peek(in)) < 36 || c == '_') {
        number = false;
        skip(in);
    }
    if (c != ')')
        return false;
    skip(in);
    payload = number ? toUnsigned(n, ~0ull) : 0;
    return true;
}

// Digits of `base` with at most one point among them, each handed to
// take(digit, inFraction). Returns whether a digit came (or `found` already
// held); `end` follows the last character that belongs to the number.
template <typename Take>
bool mantissa(Input &in, int base, bool found, unsigned long &end, Take take)
{
    bool fraction = false;
    for (;; skip(in)) {
        int c = peek(in), d = digitValue(c);
        if (d < base) {
            take(d, fraction);
            found = true;
            end = in.count + 1;
        } else if (c == '.' && !fraction) {
            fraction = true;
            if (found)
                end = in.count + 1;
        } else {
            return found;
        }
    }
}

// After "0x": hex digits with an optional point, then a binary exponent.
// Without a digit the number is the 0 before the x.
Binary hex(Input &in, const Format &f, bool negative, unsigned long &end)
{
    Bits bits{f.bits, 0, 0, false, false};
    long long fractionDigits = 0;
    bool found = mantissa(in, 16, false, end, [&](int d, bool fraction) {
        for (int i = 3; i >= 0; i--)
            bits.push(d >> i & 1);
        fractionDigits += fraction;
    });
    if (!found)
        return {0, 0, negative};
    long long e2 = exponent(in, 'p', end) + bits.count - 1 - 4 * fractionDigits;
    return round(f, bits, e2, negative);
}

}  // namespace

bool plainDecimal(const char *s, const Format &f, Binary &b, unsigned long &end)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    if (p[0] == '0' && (p[1] | 0x20) == 'x')
        return false;

    // The significand's digits from its first non-zero one, gathered
    // digits32 at a time in 32 bits, and the power of ten of its last digit.
    uint64_t d = 0;
    uint32_t run = 0;
    int significant = 0, inRun = 0;
    long long e = 0;
    bool digits = false, point = false;
    for (;; p++) {
        unsigned digit = *p - '0';
        if (digit < 10) {
            if (significant || digit) {
                if (++significant > maxWordDigits)
                    return false;
                run = run * 10 + digit;
                if (++inRun == digits32) {
                    d = d * powersOfTen.of[digits32] + run;
                    run = 0;
                    inRun = 0;
                }
            }
            e -= point;
            digits = true;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    d = d * powersOfTen.of[inRun] + run;

    if ((*p | 0x20) == 'e') {
        const unsigned char *q = p + 1;
        bool minus = *q == '-';
        if (*q == '+' || *q == '-')
            q++;
        if (static_cast<unsigned>(*q - '0') < 10) {
            long long x = 0;
            for (; static_cast<unsigned>(*q - '0') < 10; q++)
                if ((x = x * 10 + (*q - '0')) > 9999)  // far past the words' reach
                    return false;
            e += minus ? -x : x;
            p = q;
        }
    }

    Bits bits{f.bits, 0, 0, false, false};
    long long e2 = 0;
    if (d && !convertWord(d, e, bits, e2))
        return false;
    b = round(f, bits, e2, negative);
    end = static_cast<unsigned long>(p - reinterpret_cast<const unsigned char *>(s));
    return true;
}

bool floating(Input &in, const Format &f, Binary &b, unsigned long &end)
{
    int c = peek(in);
    bool negative = c == '-';
    if (c == '+' || c == '-')
        skip(in);

    c = peek(in) | 0x20;
    if (c == 'i') {
        if (match(in, "inf") != 3)
            return false;
        end = in.count;
        if (match(in, "inity") == 5)
            end = in.count;
        b = special(f, negative, 0);
        return true;
    }
    if (c == 'n') {
        if (match(in, "nan") != 3)
            return false;
        end = in.count;
        uint64_t payload = 0;
        if (peek(in) == '(') {
            skip(in);
            if (nanPayload(in, payload))
                end = in.count;
            else
                payload = 0;
        }
        const uint64_t quiet = 1ull << (f.bits - 2);
        b = special(f, negative, quiet | (payload & (2 * quiet - 1)));
        return true;
    }

    bool found = false;
    if (peek(in) == '0') {
        skip(in);
        found = true;
        end = in.count;
        if ((peek(in) | 0x20) == 'x') {
            skip(in);
            b = hex(in, f, negative, end);
            return true;
        }
    }
    Decimal decimal(f);
    found = mantissa(in, 10, found, end, [&](int d, bool fraction) { decimal.digit(d, fraction); });
    if (!found)
        return false;
    Bits bits{f.bits, 0, 0, false, false};
    long long e2 = decimal.convert(exponent(in, 'e', end), bits);
    b = round(f, bits, e2, negative);
    return true;
}

}  // namespace scan
