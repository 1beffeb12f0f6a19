// The formatter behind every printf-family function: one core, format(),
// over a sink that takes the text in pieces of up to a few hundred bytes:
//     void write(const char *p, size_t n);   // n characters from p
// The string functions and the stream functions each bring their own sink.
#ifndef _TOSK_FORMAT_H
#define _TOSK_FORMAT_H

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace fmt {

// ---- Digits ---------------------------------------------------------------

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

// ---- Floating point -------------------------------------------------------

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

// ---- The core -------------------------------------------------------------

struct Conversion {
    bool left, plus, space, alt, zero;
    unsigned width;
    int prec;  // -1: none
    char conv;
};

enum class Length : uint8_t { none, hh, h, l, ll, j, z, t, L };

// Counts the characters on their way to the sink and gathers them, so that
// the sink sees few and large pieces: the many small ones (a digit, a
// space) are copied here without a call, and a piece as long as the buffer
// goes to the sink directly. The count must stay representable as the int
// result; past INT_MAX nothing more is written.
template <typename Sink> struct Out {
    Sink &sink;
    int error = 0;      // EOVERFLOW or EILSEQ: formatting stops
    unsigned done = 0;  // characters counted before those in buf
    char *pos = buf;    // the end of the text in buf
    char *stop = buf + sizeof buf;  // as far as pos may go: the end of buf, or INT_MAX
    char buf[512];

    explicit Out(Sink &s) : sink(s) {}

    unsigned count() const { return done + static_cast<unsigned>(pos - buf); }
    // A piece that fits is copied here; anything else (a full buffer, a
    // long piece, a count past INT_MAX) takes the long way.
    void put(const char *p, size_t n)
    {
        if (n > static_cast<size_t>(stop - pos))
            return putLong(p, n);
        char *d = pos;
        pos += n;
        if (n > 16)
            memcpy(d, p, n);
        else if (n >= 8)  // two copies that overlap in the middle
            copy<8>(d, p), copy<8>(d + n - 8, p + n - 8);
        else if (n >= 4)
            copy<4>(d, p), copy<4>(d + n - 4, p + n - 4);
        else if (n)  // 1 to 3 bytes: first, middle, last
            d[0] = p[0], d[n / 2] = p[n / 2], d[n - 1] = p[n - 1];
    }
    template <size_t N> static void copy(char *d, const char *p) { __builtin_memcpy(d, p, N); }
    void fill(char c, size_t n)
    {
        if (n > static_cast<size_t>(stop - pos))
            return fillLong(c, n);
        for (char *d = pos, *end = d + n; d < end;)
            *d++ = c;
        pos += n;
    }
    void flush()
    {
        size_t n = pos - buf;
        pos = buf;
        if (n)
            sink.write(buf, n);
        passed(n);
    }

    // n characters went to the sink: the count moves on, and pos may go up
    // to the end of buf or to INT_MAX, whichever is nearer.
    void passed(size_t n)
    {
        done += static_cast<unsigned>(n);
        unsigned room = static_cast<unsigned>(INT_MAX) - done;
        stop = buf + (room < sizeof buf ? room : sizeof buf);
    }
    bool room(size_t n)
    {
        if (error || n > static_cast<unsigned>(INT_MAX) - count()) {
            error = EOVERFLOW;
            stop = pos;  // nothing more is written
            return false;
        }
        return true;
    }
    [[gnu::noinline]] void putLong(const char *p, size_t n)
    {
        if (!room(n))
            return;
        flush();
        if (n >= sizeof buf) {
            sink.write(p, n);
            return passed(n);
        }
        memcpy(buf, p, n);
        pos = buf + n;
    }
    [[gnu::noinline]] void fillLong(char c, size_t n)
    {
        if (!room(n))
            return;
        for (;;) {
            size_t k = static_cast<size_t>(buf + sizeof buf - pos) < n ? buf + sizeof buf - pos : n;
            memset(pos, c, k);
            pos += k;
            if (!(n -= k))
                return;
            flush();
        }
    }
};

// A field of len characters, prefix (sign, 0x) included, padded to the
// width: spaces in front, zeros behind the prefix (zeroPad: the 0 flag where
// it applies), or spaces at the end. The conversion is passed by reference
// throughout: it was just stored byte by byte, and a copy read back a word
// at a time would wait for those stores.
template <typename O>
void open(O &out, const Conversion &s, bool zeroPad, const char *prefix, size_t plen, size_t len)
{
    size_t pad = s.width > len && !s.left ? s.width - len : 0;
    if (pad && !zeroPad)
        out.fill(' ', pad);
    if (plen)
        out.put(prefix, plen);
    if (pad && zeroPad)
        out.fill('0', pad);
}

template <typename O> void close(O &out, const Conversion &s, size_t len)
{
    if (s.left && s.width > len)
        out.fill(' ', s.width - len);
}

template <typename O> void putText(O &out, const Conversion &s, const char *p, size_t n)
{
    open(out, s, false, nullptr, 0, n);
    out.put(p, n);
    close(out, s, n);
}

template <typename O> void putString(O &out, const Conversion &s, const char *p)
{
    size_t n = 0;
    while ((s.prec < 0 || n < static_cast<unsigned>(s.prec)) && p[n])
        n++;
    putText(out, s, p, n);
}

// Wide text in the C locale: only ASCII has a multibyte form. Returns false
// for an encoding error.
template <typename O> bool putWide(O &out, const Conversion &s, const wchar_t *p)
{
    size_t n = 0;
    for (; (s.prec < 0 || n < static_cast<unsigned>(s.prec)) && p[n]; n++)
        if (static_cast<uint32_t>(p[n]) > 0x7f)
            return false;
    open(out, s, false, nullptr, 0, n);
    char buf[32];
    for (size_t i = 0; i < n;) {
        size_t k = 0;
        for (; k < sizeof buf && i < n; k++)
            buf[k] = static_cast<char>(p[i++]);
        out.put(buf, k);
    }
    close(out, s, n);
    return true;
}

// The sign character of a number, or 0 for none.
inline char signOf(const Conversion &s, bool neg) { return neg ? '-' : s.plus ? '+' : s.space ? ' ' : 0; }

// The exponent part of %e and %a: the letter, the sign and at least
// `least` digits. Returns its length.
inline size_t exponentText(char *out, char letter, int exp, int least)
{
    char num[8], *end = num + sizeof num, *p = decimal(static_cast<uint32_t>(exp < 0 ? -exp : exp), end);
    size_t n = 0;
    out[n++] = letter;
    out[n++] = exp < 0 ? '-' : '+';
    for (int i = end - p; i < least; i++)
        out[n++] = '0';
    while (p < end)
        out[n++] = *p++;
    return n;
}

// d i u o x X, and p as an alternate-form x that keeps the sign flags.
template <typename O> void putInteger(O &out, const Conversion &s, uint64_t v, bool neg, bool sign)
{
    char buf[24];
    char *end = buf + sizeof buf, *p = end;
    char conv = s.conv;
    if (conv == 'o') {
        for (uint64_t u = v; u; u >>= 3)
            *--p = static_cast<char>('0' + (u & 7));
    } else if (conv == 'x' || conv == 'X') {
        const char *hex = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        for (uint64_t u = v; u; u >>= 4)
            *--p = hex[u & 15];
    } else {
        p = v ? decimal(v, end) : end;
    }
    size_t n = end - p;
    if (!v && s.prec < 0)
        *--p = '0', n = 1;

    char prefix[3];
    size_t plen = 0;
    if (char c = sign ? signOf(s, neg) : 0)
        prefix[plen++] = c;
    if (s.alt && v && (conv == 'x' || conv == 'X')) {
        prefix[plen++] = '0';
        prefix[plen++] = conv;
    }
    size_t zeros = s.prec > 0 && static_cast<unsigned>(s.prec) > n ? s.prec - n : 0;
    if (conv == 'o' && s.alt && !zeros && (!n || *p != '0'))
        zeros = 1;  // the alternate form of octal starts with 0
    size_t len = plen + zeros + n;
    open(out, s, s.zero && s.prec < 0, prefix, plen, len);
    out.fill('0', zeros);
    out.put(p, n);
    close(out, s, len);
}

// inf and nan, with sign; never zero-padded.
template <typename O> void putSpecial(O &out, const Conversion &s, const Float &v)
{
    bool upper = s.conv <= 'Z';
    char text[4];
    size_t n = 0;
    if (char c = signOf(s, v.neg))
        text[n++] = c;
    const char *word = v.kind == Float::nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    for (int i = 0; i < 3; i++)
        text[n++] = word[i];
    putText(out, s, text, n);
}

// %a: the mantissa's bits in hex, rounded to the precision (ties to even),
// or all of them less trailing zeros when no precision is given.
template <typename O> void putHex(O &out, const Conversion &s, const Float &v)
{
    bool upper = s.conv == 'A';
    const char *hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int bits = v.hexBits, nd = bits / 4;
    uint32_t lead = static_cast<uint32_t>(v.m >> bits);
    uint64_t frac = v.m & ((uint64_t{1} << bits) - 1);
    int exp = v.m ? v.e + bits : 0;
    if (s.prec >= 0 && s.prec < nd) {
        int drop = 4 * (nd - s.prec);
        uint64_t rest = frac & ((uint64_t{1} << drop) - 1), half = uint64_t{1} << (drop - 1);
        frac >>= drop;
        nd = s.prec;
        if (rest > half || (rest == half && ((nd ? frac : lead) & 1))) {
            if (++frac >> (4 * nd)) {
                frac = 0;
                lead++;
            }
            if (lead > 15) {  // the x87 form's leading digit ran over: 0x10 becomes 0x1p+4
                lead >>= 4;
                exp += 4;
            }
        }
    } else if (s.prec < 0) {
        for (; nd && !(frac & 15); nd--)
            frac >>= 4;
    }
    size_t zeros = s.prec > nd ? s.prec - nd : 0;

    char prefix[3], body[24];
    size_t plen = 0, n = 0, e;
    if (char c = signOf(s, v.neg))
        prefix[plen++] = c;
    prefix[plen++] = '0';
    prefix[plen++] = upper ? 'X' : 'x';
    body[n++] = hex[lead];
    if (nd || zeros || s.alt)
        body[n++] = '.';
    for (int i = nd; i--;)
        body[n++] = hex[frac >> (4 * i) & 15];
    char tail[8];
    e = exponentText(tail, upper ? 'P' : 'p', exp, 1);
    size_t len = plen + n + zeros + e;
    open(out, s, s.zero, prefix, plen, len);
    out.put(body, n);
    out.fill('0', zeros);
    out.put(tail, e);
    close(out, s, len);
}

// n digits of d from position hi downward.
template <typename O> void putDigits(O &out, const Decimal &d, int hi, unsigned n)
{
    char buf[9];
    while (n) {
        unsigned k = n;
        if (const char *p = d.digits(hi, k, buf))
            out.put(p, k);
        else
            out.fill('0', k);
        n -= k;
        if (n)
            hi -= static_cast<int>(k);
    }
}

template <typename O> void putDigits(O &out, const ShortDecimal &d, int hi, unsigned n)
{
    if (hi > d.x) {  // zeros in front of the held digits
        unsigned k = static_cast<unsigned>(hi - d.x) < n ? hi - d.x : n;
        out.fill('0', k);
        n -= k;
        hi -= k;
    }
    if (n && d.x - hi < d.n) {
        unsigned k = static_cast<unsigned>(d.n - (d.x - hi)) < n ? d.n - (d.x - hi) : n;
        out.put(d.p + (d.x - hi), k);
        n -= k;
    }
    out.fill('0', n);
}

// e E f F g G from the rounded digits d.
template <typename O, typename D> void putRounded(O &out, const Conversion &s, bool neg, const D &d)
{
    char conv = s.conv | 0x20;
    bool fixed = conv == 'f';
    unsigned prec = s.prec < 0 ? 6 : s.prec;
    int x = d.exponent();
    if (conv == 'g') {
        // The precision counts significant digits; the exponent after
        // rounding to them picks the style.
        unsigned sig = prec ? prec : 1;
        fixed = x >= -4 && static_cast<long long>(sig) > x;
        prec = fixed ? sig - 1 - x : sig - 1;
        if (!s.alt) {  // without '#', trailing zeros go
            int keep = fixed ? -d.lowest() : x - d.lowest();
            if (keep < 0)
                keep = 0;
            if (prec > static_cast<unsigned>(keep))
                prec = keep;
        }
    }
    bool dot = prec || s.alt;
    char sign = signOf(s, neg);

    char tail[8];
    size_t e = 0, len = (sign != 0) + dot + prec;
    if (fixed) {
        len += (x > 0 ? x : 0) + 1;
    } else {
        e = exponentText(tail, s.conv <= 'Z' ? 'E' : 'e', x, 2);
        len += 1 + e;
    }
    open(out, s, s.zero, &sign, sign != 0, len);
    if (fixed)
        putDigits(out, d, x > 0 ? x : 0, (x > 0 ? x : 0) + 1);
    else
        putDigits(out, d, x, 1);
    if (dot)
        out.put(".", 1);
    putDigits(out, d, fixed ? -1 : x - 1, prec);
    out.put(tail, e);
    close(out, s, len);
}

// Exact digits in a decimal image that lives only while one value is
// printed, sized for its format (several kilobytes for the x87 long double).
template <int N, typename O>
[[gnu::noinline]] void putDecimal(O &out, const Conversion &s, const Float &v, int digits, bool fixed)
{
    uint32_t words[N];
    Decimal d{words, N, 0, 0, 0, false};
    d.set(v.m, v.e, digits, fixed);
    d.round(fixed ? -digits : d.exponent() - digits);
    putRounded(out, s, v.neg, d);
}

template <typename O> void putFloat(O &out, const Conversion &s, const Float &v)
{
    char conv = s.conv | 0x20;
    if (v.kind != Float::finite)
        return putSpecial(out, s, v);
    if (conv == 'a')
        return putHex(out, s, v);
    // Digits after the point (f) or after the leading digit (e, and g,
    // whose precision counts the leading digit too), correctly rounded.
    bool fixed = conv == 'f';
    unsigned prec = s.prec < 0 ? 6 : s.prec;
    if (conv == 'g' && prec)
        prec--;
    int digits = prec < unsigned{maxDigits} ? prec : maxDigits;
    ShortDecimal d;
    if (d.set(v.m, v.e, digits, fixed))
        putRounded(out, s, v.neg, d);
    else if (longWords != doubleWords && v.wide)
        putDecimal<longWords>(out, s, v, digits, fixed);
    else
        putDecimal<doubleWords>(out, s, v, digits, fixed);
}

// A decimal number in the format: width or precision. -1 if it exceeds INT_MAX.
inline int number(const char *&f)
{
    constexpr unsigned over = unsigned{INT_MAX} + 1;  // sticks once reached
    unsigned n = 0;
    for (unsigned d; (d = *f - '0') < 10; f++)
        n = n <= INT_MAX / 10 ? n * 10 + d : over;
    return n > INT_MAX ? -1 : static_cast<int>(n);
}

inline uint64_t unsignedArg(va_list &ap, Length len)
{
    switch (len) {
    case Length::hh: return static_cast<unsigned char>(va_arg(ap, unsigned));
    case Length::h: return static_cast<unsigned short>(va_arg(ap, unsigned));
    case Length::l: return va_arg(ap, unsigned long);
    case Length::ll:
    case Length::L: return va_arg(ap, unsigned long long);
    case Length::j: return va_arg(ap, uintmax_t);
    case Length::z:
    case Length::t: return va_arg(ap, size_t);
    default: return va_arg(ap, unsigned);
    }
}

inline int64_t signedArg(va_list &ap, Length len)
{
    switch (len) {
    case Length::hh: return static_cast<signed char>(va_arg(ap, int));
    case Length::h: return static_cast<short>(va_arg(ap, int));
    case Length::l: return va_arg(ap, long);
    case Length::ll:
    case Length::L: return va_arg(ap, long long);
    case Length::j: return va_arg(ap, intmax_t);
    case Length::z:
    case Length::t: return va_arg(ap, ptrdiff_t);
    default: return va_arg(ap, int);
    }
}
static_assert(sizeof(ptrdiff_t) == sizeof(size_t));

// %n: the count so far, through a pointer of the type the length names.
inline void storeCount(va_list &ap, Length len, unsigned count)
{
    switch (len) {
    case Length::hh: *va_arg(ap, signed char *) = static_cast<signed char>(count); break;
    case Length::h: *va_arg(ap, short *) = static_cast<short>(count); break;
    case Length::l: *va_arg(ap, long *) = count; break;
    case Length::ll:
    case Length::L: *va_arg(ap, long long *) = count; break;
    case Length::j: *va_arg(ap, intmax_t *) = count; break;
    case Length::z:
    case Length::t: *va_arg(ap, ptrdiff_t *) = count; break;
    default: *va_arg(ap, int *) = count; break;
    }
}

// Formats f with the arguments ap into the sink. Returns the number of
// characters produced, or -1 with errno set when the count would pass
// INT_MAX (EOVERFLOW) or a wide character has no form in the C locale
// (EILSEQ). A malformed conversion is copied out as it stands.
template <typename Sink> int format(Sink &sink, const char *f, va_list ap)
{
    Out<Sink> out(sink);
    while (*f && !out.error) {
        if (*f != '%') {
            const char *text = f;
            while (*f && *f != '%')
                f++;
            out.put(text, f - text);
            continue;
        }
        const char *start = f++;
        Conversion s{};
        for (;; f++) {
            switch (*f) {
            case '-': s.left = true; continue;
            case '+': s.plus = true; continue;
            case ' ': s.space = true; continue;
            case '#': s.alt = true; continue;
            case '0': s.zero = true; continue;
            }
            break;
        }
        int width;
        if (*f == '*') {
            f++;
            width = va_arg(ap, int);
            if (width < 0) {  // a negative width is the '-' flag
                s.left = true;
                width = width == INT_MIN ? -1 : -width;
            }
        } else {
            width = number(f);
        }
        s.prec = -1;
        bool tooBig = width < 0;
        if (*f == '.') {
            f++;
            if (*f == '*') {
                f++;
                s.prec = va_arg(ap, int);
                if (s.prec < 0)  // a negative precision is none
                    s.prec = -1;
            } else {
                s.prec = number(f);
                tooBig |= s.prec < 0;
            }
        }
        if (tooBig) {  // a count that the result could not report
            out.error = EOVERFLOW;
            break;
        }
        s.width = width;
        Length len = Length::none;
        switch (*f) {
        case 'h': len = *++f == 'h' ? (f++, Length::hh) : Length::h; break;
        case 'l': len = *++f == 'l' ? (f++, Length::ll) : Length::l; break;
        case 'j': f++, len = Length::j; break;
        case 'z': f++, len = Length::z; break;
        case 't': f++, len = Length::t; break;
        case 'L': f++, len = Length::L; break;
        }
        s.conv = *f;
        if (*f)
            f++;
        if (s.left)
            s.zero = false;

        switch (s.conv) {
        case 'd':
        case 'i': {
            int64_t v = signedArg(ap, len);
            putInteger(out, s, v < 0 ? 0 - static_cast<uint64_t>(v) : v, v < 0, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': putInteger(out, s, unsignedArg(ap, len), false, false); break;
        case 'p':
            if (uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(ap, void *))) {
                s.conv = 'x';
                s.alt = true;
                putInteger(out, s, v, false, true);
            } else {
                putText(out, s, "(nil)", 5);
            }
            break;
        case 'c': {
            bool wide = len == Length::l;
            unsigned c = wide ? va_arg(ap, __WINT_TYPE__) : static_cast<unsigned char>(va_arg(ap, int));
            char byte = static_cast<char>(c);
            if (wide && c > 0x7f)  // in the C locale only ASCII has a byte
                out.error = EILSEQ;
            else
                putText(out, s, &byte, 1);
            break;
        }
        case 's':
            if (len == Length::l) {
                const wchar_t *w = va_arg(ap, const wchar_t *);
                if (!w)
                    putString(out, s, "(null)");
                else if (!putWide(out, s, w))
                    out.error = EILSEQ;
            } else {
                const char *p = va_arg(ap, const char *);
                putString(out, s, p ? p : "(null)");
            }
            break;
        case 'n': storeCount(ap, len, out.count()); break;
        case '%': out.put("%", 1); break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            putFloat(out, s, len == Length::L ? fromLong(va_arg(ap, long double)) : fromDouble(va_arg(ap, double)));
            break;
        default: out.put(start, f - start); break;
        }
    }
    out.flush();
    if (out.error) {
        errno = out.error;
        return -1;
    }
    return static_cast<int>(out.count());
}

}  // namespace fmt

#endif
