// Each kind of conversion put into the output: padding to the width,
// text, integers, infinities and NaNs, %a, and the decimal styles.
#ifndef _TOSK_FMT_CONVERSIONS_H
#define _TOSK_FMT_CONVERSIONS_H

#include "fmt/decimal.h"
#include "fmt/digits.h"
#include "fmt/out.h"

namespace fmt {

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

}  // namespace fmt

#endif
