// Helpers shared by the string functions.
#ifndef _TOSK_STR_H
#define _TOSK_STR_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace str {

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
