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

// A word with every byte equal to b.
constexpr uint32_t repeat(unsigned char b) { return b * ones; }

// Non-zero exactly when some byte of w is zero. Which byte it was must be
// found byte by byte: borrows can mark bytes above the first zero as well.
constexpr uint32_t hasZero(uint32_t w) { return (w - ones) & ~w & highs; }

inline uint32_t load(const void *p) { return *static_cast<const Aligned *>(p); }
inline uint32_t loadUnaligned(const void *p) { return *static_cast<const Unaligned *>(p); }
inline void store(void *p, uint32_t w) { *static_cast<Aligned *>(p) = w; }
inline void storeUnaligned(void *p, uint32_t w) { *static_cast<Unaligned *>(p) = w; }

}  // namespace word

#endif
