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

// The smallest page of either target. A word loaded from an address that is
// not nearPageEnd lies in the page of its first byte: readable whenever that
// byte is, whatever the alignment.
constexpr uintptr_t page = 4096;
inline bool nearPageEnd(const void *p) { return reinterpret_cast<uintptr_t>(p) % page > page - size; }

// A word with every byte equal to b.
constexpr uint32_t repeat(unsigned char b) { return b * ones; }

// Non-zero exactly when some byte of w is zero. Its lowest mark is in the
// first zero byte; borrows can mark bytes above that one as well.
constexpr uint32_t hasZero(uint32_t w) { return (w - ones) & ~w & highs; }

// Which byte of a word the lowest mark of m (non-zero) is in, counted from
// the byte at the lowest address.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte 0 of a word is its low byte");
constexpr unsigned firstMarked(uint32_t m) { return __builtin_ctz(m) / 8; }

// Byte i of w.
constexpr unsigned char byte(uint32_t w, unsigned i) { return static_cast<unsigned char>(w >> 8 * i); }

inline uint32_t load(const void *p) { return *static_cast<const Aligned *>(p); }
inline uint32_t loadUnaligned(const void *p) { return *static_cast<const Unaligned *>(p); }
inline void store(void *p, uint32_t w) { *static_cast<Aligned *>(p) = w; }
inline void storeUnaligned(void *p, uint32_t w) { *static_cast<Unaligned *>(p) = w; }

}  // namespace word

#endif
