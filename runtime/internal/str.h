// Helpers shared by the string functions, and their loops as templates
// over the unit they read at a time: a word here, the SIMD blocks of the
// arch (arch.h) where it has them, whose functions instantiate these loops.
//
// A unit is read only while it lies in the page of its first byte, and its
// first byte belongs to the string: no byte before it ended the string (or
// the comparison). Such a read cannot fault, whatever the alignment.
#ifndef _TOSK_STR_H
#define _TOSK_STR_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include "internal/word.h"

namespace str {

// Bytes from p before its page ends.
inline size_t beforePageEnd(const void *p) { return word::page - reinterpret_cast<uintptr_t>(p) % word::page; }

// The unit of words. Each of stops, ends, zeros and equals marks bytes of
// the units at p (and q); first and last give the offset of the byte of m's
// lowest and highest mark.
struct Words {
    static constexpr size_t size = word::size;
    // Those that differ or where p's is zero, the lowest mark exact.
    static uint32_t stops(const unsigned char *p, const unsigned char *q)
    {
        uint32_t x = word::loadUnaligned(p);
        return (x ^ word::loadUnaligned(q)) | word::hasZero(x);
    }
    // Those that are zero or b, the lowest mark exact.
    static uint32_t ends(const unsigned char *p, unsigned char b)
    {
        uint32_t x = word::loadUnaligned(p);
        return word::hasZero(x) | word::hasZero(x ^ word::repeat(b));
    }
    // Those that are zero, the lowest mark exact.
    static uint32_t zeros(const unsigned char *p) { return word::hasZero(word::loadUnaligned(p)); }
    // Exactly those equal to b.
    static uint32_t equals(const unsigned char *p, unsigned char b)
    {
        return word::zeros(word::loadUnaligned(p) ^ word::repeat(b));
    }
    static unsigned first(uint32_t m) { return word::firstMarked(m); }
    static unsigned last(uint32_t m) { return word::lastMarked(m); }
    static void copy(unsigned char *d, const unsigned char *s) { word::storeUnaligned(d, word::loadUnaligned(s)); }
};

// The first byte of the string at p that is zero or b.
template <class Unit>
inline const unsigned char *findEnd(const unsigned char *p, unsigned char b)
{
    // Most strings end in their first unit: no set-up for them.
    if (beforePageEnd(p) >= Unit::size)
        if (uint32_t m = Unit::ends(p, b))
            return p + Unit::first(m);
    for (;;) {
        const unsigned char *end = p + beforePageEnd(p);
        for (; static_cast<size_t>(end - p) >= Unit::size; p += Unit::size)
            if (uint32_t m = Unit::ends(p, b))
                return p + Unit::first(m);
        for (; p < end; p++)
            if (!*p || *p == b)
                return p;
    }
}

// strchr: c == 0 finds the terminator.
template <class Unit = Words>
inline char *findChar(const char *s, int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    const unsigned char *p = findEnd<Unit>(reinterpret_cast<const unsigned char *>(s), b);
    return *p == b ? const_cast<char *>(reinterpret_cast<const char *>(p)) : nullptr;
}

// strrchr in one pass, keeping the last b seen before the terminator;
// c == 0 finds the terminator.
template <class Unit = Words>
inline char *findLastChar(const char *s, int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s), *found = nullptr;
    if (!b)
        return const_cast<char *>(reinterpret_cast<const char *>(findEnd<Unit>(p, 0)));
    for (;;) {
        const unsigned char *end = p + beforePageEnd(p);
        for (; static_cast<size_t>(end - p) >= Unit::size; p += Unit::size) {
            uint32_t hits = Unit::equals(p, b);
            if (uint32_t z = Unit::zeros(p)) {
                hits &= (z & -z) - 1;  // those before the terminator
                if (hits)
                    found = p + Unit::last(hits);
                return const_cast<char *>(reinterpret_cast<const char *>(found));
            }
            if (hits)
                found = p + Unit::last(hits);
        }
        for (; p < end; p++) {
            if (*p == b)
                found = p;
            if (!*p)
                return const_cast<char *>(reinterpret_cast<const char *>(found));
        }
    }
}

// strcpy in one pass: whole units until the one that holds the terminator,
// whose bytes up to it go as a short copy. Stores nothing past the
// terminator.
template <class Unit = Words>
inline char *copy(char *dst, const char *src)
{
    unsigned char *d = reinterpret_cast<unsigned char *>(dst);
    const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
    for (;;) {
        const unsigned char *end = s + beforePageEnd(s);
        for (; static_cast<size_t>(end - s) >= Unit::size; s += Unit::size, d += Unit::size) {
            if (uint32_t m = Unit::ends(s, 0)) {
                word::copyShort(d, s, Unit::first(m) + 1);
                return dst;
            }
            Unit::copy(d, s);
        }
        for (; s < end; s++, d++)
            if (!(*d = *s))
                return dst;
    }
}

// strncmp: the difference of the first bytes (as unsigned char) that differ
// within n bytes of the strings, or 0.
template <class Unit = Words>
inline int compare(const char *a, const char *b, size_t n)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
    // Most comparisons that fail do so at once: no set-up for them.
    if (!n || *p != *q || !*p)
        return n ? *p - *q : 0;
    // Where n ends, as an address: the top one when n reaches past it (no
    // string reaches the last byte of the address space).
    uintptr_t from = reinterpret_cast<uintptr_t>(p);
    uintptr_t bound = n < UINTPTR_MAX - from ? from + n : UINTPTR_MAX;
    for (;;) {
        size_t before = beforePageEnd(p) < beforePageEnd(q) ? beforePageEnd(p) : beforePageEnd(q);
        uintptr_t end = reinterpret_cast<uintptr_t>(p) + before;
        if (end > bound)
            end = bound;
        for (; Unit::size <= end - reinterpret_cast<uintptr_t>(p); p += Unit::size, q += Unit::size)
            if (uint32_t m = Unit::stops(p, q))
                return p[Unit::first(m)] - q[Unit::first(m)];
        // Fewer than a unit's bytes before a page's end or the bound.
        for (; reinterpret_cast<uintptr_t>(p) < end; p++, q++)
            if (*p != *q || !*p)
                return *p - *q;
        if (end == bound)
            return 0;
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
