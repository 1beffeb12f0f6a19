// Helpers shared by the string functions.
#ifndef _TOSK_STR_H
#define _TOSK_STR_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include "word.h"

namespace str {

// The first byte of the string at p that `marks` stops at, where marks(w)
// is non-zero exactly when some byte of w is one to stop at (the
// terminator among them), its lowest mark in the first such byte. A word at
// a time, unaligned, while the word stays in the page of its first byte; a
// byte at a time, as a word of four copies, near a page's end.
template <class Marks>
inline const unsigned char *scan(const unsigned char *p, Marks marks)
{
    for (;;) {
        if (!word::nearPageEnd(p)) {
            if (uint32_t m = marks(word::loadUnaligned(p)))
                return p + word::firstMarked(m);
            p += word::size;
        } else {
            if (marks(word::repeat(*p)))
                return p;
            p++;
        }
    }
}

// Marks for scan: the terminator or b.
inline auto endOr(unsigned char b)
{
    uint32_t k = word::repeat(b);
    return [k](uint32_t w) { return word::hasZero(w) | word::hasZero(w ^ k); };
}

// strncmp: the difference of the first bytes (as unsigned char) that differ
// within n bytes of the strings, or 0. A word of each at a time while neither
// word leaves the page of its first byte, which belongs to its string: no
// byte before it differed or ended the strings.
inline int compare(const char *a, const char *b, size_t n)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    for (;;) {
        if (n >= word::size && !word::nearPageEnd(p) && !word::nearPageEnd(q)) {
            uint32_t x = word::loadUnaligned(p), y = word::loadUnaligned(q);
            if (uint32_t m = (x ^ y) | word::hasZero(x)) {
                unsigned i = word::firstMarked(m);
                return word::byte(x, i) - word::byte(y, i);
            }
            n -= word::size;
            p += word::size;
            q += word::size;
        } else {
            if (!n)
                return 0;
            if (*p != *q || !*p)
                return *p - *q;
            n--;
            p++;
            q++;
        }
    }
}

// Length of s, but at most max; reads no byte past the terminator's word.
inline size_t length(const char *s, size_t max)
{
    const char *z = static_cast<const char *>(memchr(s, 0, max));
    return z ? static_cast<size_t>(z - s) : max;
}

// A set of bytes, one bit each.
struct ByteSet {
    uint32_t bits[8] = {};

    explicit ByteSet(const char *s)
    {
        for (; *s; s++)
            add(static_cast<unsigned char>(*s));
    }
    void add(unsigned char b) { bits[b / 32] |= 1u << b % 32; }
    bool has(char c) const
    {
        unsigned char b = static_cast<unsigned char>(c);
        return bits[b / 32] >> b % 32 & 1;
    }
};

}  // namespace str

#endif
