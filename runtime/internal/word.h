// Word-at-a-time access for the string and memory functions.
//
// The word types may alias any object, so the optimiser cannot reorder these
// loads and stores against byte accesses to the same memory. An aligned word
// never crosses a page boundary: reading the whole aligned word that holds a
// string's last byte cannot fault, even when the string ends at a page's end.
// Unaligned loads read exactly the bytes they name (both targets do them in
// hardware; the compiler splits them where a processor cannot).
#ifndef _TOSK_WORD_H
#define _TOSK_WORD_H

#include <stddef.h>
#include <stdint.h>

namespace word {

typedef uint32_t __attribute__((__may_alias__)) Aligned;
typedef uint32_t __attribute__((__may_alias__, __aligned__(1))) Unaligned;

constexpr size_t size = sizeof(uint32_t);
constexpr uint32_t ones = 0x01010101u;
constexpr uint32_t highs = 0x80808080u;

inline bool aligned(const void *p) { return reinterpret_cast<uintptr_t>(p) % size == 0; }

// The smallest page of either target: a load that stays inside the page of
// its first byte is readable whenever that byte is, whatever the alignment.
constexpr uintptr_t page = 4096;

// A word with every byte equal to b.
constexpr uint32_t repeat(unsigned char b) { return b * ones; }

// Non-zero exactly when some byte of w is zero. Its lowest mark is in the
// first zero byte; borrows can mark bytes above that one as well.
constexpr uint32_t hasZero(uint32_t w) { return (w - ones) & ~w & highs; }

// Marks (with its high bit) every zero byte of w and no other.
constexpr uint32_t zeros(uint32_t w) { return ~(((w & ~highs) + ~highs) | w | ~highs); }

// Which byte of a word the lowest or the highest mark of m (non-zero) is
// in, counted from the byte at the lowest address.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte 0 of a word is its low byte");
constexpr unsigned firstMarked(uint32_t m) { return __builtin_ctz(m) / 8; }
constexpr unsigned lastMarked(uint32_t m) { return (31 - __builtin_clz(m)) / 8; }

inline uint32_t load(const void *p) { return *static_cast<const Aligned *>(p); }
inline uint32_t loadUnaligned(const void *p) { return *static_cast<const Unaligned *>(p); }
inline void store(void *p, uint32_t w) { *static_cast<Aligned *>(p) = w; }
inline void storeUnaligned(void *p, uint32_t w) { *static_cast<Unaligned *>(p) = w; }

// Four words from s to the aligned d, all loaded before any is stored: a
// step that is right in either direction, whatever the overlap.
inline void copyFour(unsigned char *d, const unsigned char *s)
{
    uint32_t a = loadUnaligned(s), b = loadUnaligned(s + 4);
    uint32_t c = loadUnaligned(s + 8), e = loadUnaligned(s + 12);
    store(d, a);
    store(d + 4, b);
    store(d + 8, c);
    store(d + 12, e);
}

// Copies n <= 16 bytes with no loop: words (or bytes) from both ends,
// overlapping in the middle. The areas must not overlap.
inline void copyShort(unsigned char *d, const unsigned char *s, size_t n)
{
    if (n >= 8) {
        uint32_t a = loadUnaligned(s), b = loadUnaligned(s + 4);
        uint32_t c = loadUnaligned(s + n - 8), e = loadUnaligned(s + n - 4);
        storeUnaligned(d, a);
        storeUnaligned(d + 4, b);
        storeUnaligned(d + n - 8, c);
        storeUnaligned(d + n - 4, e);
    } else if (n >= 4) {
        uint32_t a = loadUnaligned(s), b = loadUnaligned(s + n - 4);
        storeUnaligned(d, a);
        storeUnaligned(d + n - 4, b);
    } else if (n) {
        unsigned char a = s[0], b = s[n / 2], c = s[n - 1];
        d[0] = a;
        d[n / 2] = b;
        d[n - 1] = c;
    }
}

}  // namespace word

#endif
