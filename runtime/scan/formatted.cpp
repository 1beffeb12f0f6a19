// The scanf core. Each conversion takes the longest text that is, or begins,
// an item of its kind, within the field width; when that text is not a whole
// item the directive fails (as C says; glibc instead converts a valid prefix
// such as the "100" of "100ergs"). Numbers go through the same lexers as
// strtol and strtod, so the two never disagree.
#include <limits.h>
#include <stddef.h>
#include "scan/scan.h"

namespace scan {

namespace {

enum class Length { hh, h, none, l, ll, j, z, t };

Length length(const unsigned char *&f)
{
    switch (*f++) {
    case 'h':
        return *f == 'h' ? (f++, Length::hh) : Length::h;
    case 'l':
        return *f == 'l' ? (f++, Length::ll) : Length::l;
    case 'L':
        return Length::ll;  // long double, and long long as in glibc
    case 'j':
        return Length::j;
    case 'z':
        return Length::z;
    case 't':
        return Length::t;
    }
    f--;
    return Length::none;
}

unsigned sizeOf(Length n)
{
    switch (n) {
    case Length::hh: return sizeof(char);
    case Length::h: return sizeof(short);
    case Length::none: return sizeof(int);
    case Length::l: return sizeof(long);
    case Length::ll: return sizeof(long long);
    case Length::j: return sizeof(intmax_t);
    case Length::z: return sizeof(size_t);
    case Length::t: return sizeof(ptrdiff_t);
    }
    return sizeof(int);
}

// Integers are stored through an unsigned type of their size, which may
// alias the signed one.
void store(void *p, unsigned size, unsigned long long v)
{
    switch (size) {
    case 1: *static_cast<unsigned char *>(p) = static_cast<unsigned char>(v); break;
    case 2: *static_cast<unsigned short *>(p) = static_cast<unsigned short>(v); break;
    case 4: *static_cast<uint32_t *>(p) = static_cast<uint32_t>(v); break;
    default: *static_cast<unsigned long long *>(p) = v; break;
    }
}

struct Scanset {
    uint32_t bits[8];
    bool has(int c) const { return bits[c >> 5] >> (c & 31) & 1; }
    void add(int c) { bits[c >> 5] |= 1u << (c & 31); }
};

// Reads the scanset after "%[" and returns its closing "]", or null when it
// has none. A "]" right after the "[" or "[^" is a member; "a-z" is a range
// when a <= z, and a "-" that cannot form one is a member (as in glibc).
const unsigned char *scanset(const unsigned char *f, Scanset &set)
{
    bool invert = *f == '^';
    f += invert;
    set = {};
    int prev = -1;
    if (*f == ']')
        set.add(prev = *f++);
    for (; *f != ']'; f++) {
        if (!*f)
            return nullptr;
        if (*f == '-' && prev >= 0 && f[1] && f[1] != ']' && prev <= f[1]) {
            for (int c = prev; c <= f[1]; c++)
                set.add(c);
            prev = *++f;
        } else {
            set.add(prev = *f);
        }
    }
    if (invert)
        for (uint32_t &w : set.bits)
            w = ~w;
    return f;
}

// One conversion of the format: "%", "*" when it assigns nothing, the
// width, the length and the conversion character.
struct Directive {
    bool assign;
    unsigned long width;  // 0: none given
    Length len;
    int conv;
    Scanset set;  // the members, for %[
};

// %c takes exactly its width in bytes, %s a word, %[ a run of members.
bool scanText(Input &in, const Directive &d, char *out)
{
    if (d.conv == 'c')
        in.width = d.width ? d.width : 1;
    unsigned long taken = 0;
    for (int c; (c = peek(in)) >= 0; taken++) {
        if (d.conv == 's' ? isspace(c) : d.conv == '[' && !d.set.has(c))
            break;
        if (out)
            *out++ = static_cast<char>(c);
        skip(in);
    }
    if (!taken || (d.conv == 'c' && in.width))
        return false;
    if (out && d.conv != 'c')
        *out = 0;
    return true;
}

bool scanInteger(Input &in, const Directive &d, int base, void *dest)
{
    Integer n{0, false, false};
    unsigned long end = 0;
    bool found;
    if (d.conv == 'p' && peek(in) == '(') {
        found = match(in, "(nil)") == 5;  // how glibc prints a null pointer
        end = in.count;
    } else {
        found = integer(in, base, n, end);
    }
    if (!found || end != in.count)
        return false;
    // As in glibc: the value of strtol (or strtoul, strtoll, strtoull), then
    // cut to the item's size.
    bool wide = sizeOf(d.len) > sizeof(long);
    unsigned long long v;
    if (d.conv == 'd' || d.conv == 'i')
        v = static_cast<unsigned long long>(toSigned(n, wide ? LLONG_MIN : LONG_MIN, wide ? LLONG_MAX : LONG_MAX));
    else
        v = toUnsigned(n, wide ? ULLONG_MAX : ULONG_MAX);
    if (dest && d.conv == 'p')
        *static_cast<void **>(dest) = reinterpret_cast<void *>(static_cast<uintptr_t>(v));
    else if (dest)
        store(dest, sizeOf(d.len), v);
    return true;
}

// Converted straight to the item's format, so never rounded twice.
bool scanReal(Input &in, const Directive &d, void *dest)
{
    const Format &ff = d.len == Length::ll ? longDoubleFormat : d.len == Length::l ? doubleFormat : floatFormat;
    Binary b;
    unsigned long end = 0;
    if (!floating(in, ff, b, end) || end != in.count)
        return false;
    if (dest && d.len == Length::ll)
        *static_cast<long double *>(dest) = toLongDouble(b);
    else if (dest && d.len == Length::l)
        *static_cast<double *>(dest) = toDouble(b);
    else if (dest)
        *static_cast<float *>(dest) = toFloat(b);
    return true;
}

// Reads the directive after a "%"; false when its scanset has no end.
bool directive(const unsigned char *&f, Directive &d)
{
    d.assign = *f != '*';
    f += !d.assign;
    d.width = 0;
    for (; *f >= '0' && *f <= '9'; f++)
        if (d.width < 100000000)
            d.width = d.width * 10 + (*f - '0');
    d.len = length(f);
    d.conv = *f;
    return d.conv != '[' || (f = scanset(f + 1, d.set));
}

enum class Kind { invalid, text, integral, real };

// What a conversion character reads, and an integer's base.
Kind kindOf(int conv, int &base)
{
    switch (conv) {
    case 'c': case 's': case '[': return Kind::text;
    case 'd': case 'u': return Kind::integral;
    case 'i': base = 0; return Kind::integral;
    case 'o': base = 8; return Kind::integral;
    case 'x': case 'X': case 'p': base = 16; return Kind::integral;
    case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': return Kind::real;
    }
    return Kind::invalid;
}

// A literal character of the format, or "%%", against the input: 1 matched,
// 0 a mismatch, -1 the end of the input.
int literal(Input &in, const unsigned char *&f)
{
    if (*f == '%') {
        f++;
        skipSpace(in);
    }
    int c = peek(in);
    if (c < 0)
        return -1;
    if (c != *f)
        return 0;
    skip(in);
    return 1;
}

}  // namespace

int formatted(Input &in, const char *format, va_list args)
{
    int assigned = 0;
    bool converted = false;  // a conversion has completed: end of input no longer means EOF
    for (const unsigned char *f = reinterpret_cast<const unsigned char *>(format); *f; f++) {
        in.width = unlimited;
        if (isspace(*f)) {
            skipSpace(in);
            continue;
        }
        if (*f != '%' || f[1] == '%') {
            int r = literal(in, f);
            if (r < 0)
                goto inputFailure;
            if (r == 0)
                return assigned;
            continue;
        }

        f++;
        Directive d;
        if (!directive(f, d))
            return assigned;
        if (d.conv == 'n') {
            if (d.assign)
                store(va_arg(args, void *), sizeOf(d.len), in.count);
            continue;
        }
        int base = 10;
        Kind kind = kindOf(d.conv, base);
        if (kind == Kind::invalid)
            return assigned;
        if (d.conv != '[' && d.conv != 'c')
            skipSpace(in);
        if (peek(in) < 0)
            goto inputFailure;
        void *dest = d.assign ? va_arg(args, void *) : nullptr;
        in.width = d.width ? d.width : unlimited;

        bool matched = kind == Kind::text       ? scanText(in, d, static_cast<char *>(dest))
                       : kind == Kind::integral ? scanInteger(in, d, base, dest)
                                                : scanReal(in, d, dest);
        if (!matched)
            return assigned;
        converted = true;
        assigned += d.assign;
    }
    return assigned;

inputFailure:
    return converted ? assigned : -1;
}

}  // namespace scan
