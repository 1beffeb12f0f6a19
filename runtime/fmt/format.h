// The formatter behind every printf-family function: one core, format(),
// over a sink that takes the text in pieces of up to a few hundred bytes:
//     void write(const char *p, size_t n);   // n characters from p
// The string functions and the stream functions each bring their own sink.
#ifndef _TOSK_FMT_FORMAT_H
#define _TOSK_FMT_FORMAT_H

#include <stdarg.h>
#include "fmt/conversions.h"

namespace fmt {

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
// Reads a conversion's flags, width, precision and length after its "%",
// taking the arguments of a "*"; false for a width or precision that the
// result could not count up to.
inline bool parseConversion(const char *&f, va_list &ap, Conversion &s, Length &len)
{
    s = {};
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
    if (tooBig)
        return false;
    s.width = width;
    len = Length::none;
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
    return true;
}

// Puts one conversion, its argument taken from ap; `spelled` is its text in
// the format, copied out as it stands when it names no conversion.
template <typename O> void convert(O &out, Conversion &s, Length len, va_list &ap, const char *spelled, size_t n)
{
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
    default: out.put(spelled, n); break;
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
        Conversion s;
        Length len;
        if (!parseConversion(f, ap, s, len)) {  // a count that the result could not report
            out.error = EOVERFLOW;
            break;
        }
        convert(out, s, len, ap, start, f - start);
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
