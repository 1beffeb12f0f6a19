#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

namespace {

constexpr size_t four = 4 * word::size;

// Four words from s to the aligned d, all loaded before any is stored: a
// step that is right in either direction, whatever the overlap.
inline void fourWords(unsigned char *d, const unsigned char *s)
{
    uint32_t a = word::loadUnaligned(s), b = word::loadUnaligned(s + 4);
    uint32_t c = word::loadUnaligned(s + 8), e = word::loadUnaligned(s + 12);
    word::store(d, a);
    word::store(d + 4, b);
    word::store(d + 8, c);
    word::store(d + 12, e);
}

}  // namespace

// Disjoint areas go to memcpy. Overlapping ones go to the arch's SIMD blocks
// where it has them, or are copied in the direction that reads every byte
// before it is overwritten: forwards when the destination lies below the
// source, else backwards: bytes up to the destination's first (or last)
// aligned word, then eight words at a time, since long loops pay for their
// branches (an emulator ends a translated block at each), then words and
// bytes.
extern "C" void *memmove(void *dst, const void *src, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(dst);
    const unsigned char *s = static_cast<const unsigned char *>(src);
    uintptr_t dp = reinterpret_cast<uintptr_t>(d), sp = reinterpret_cast<uintptr_t>(s);

    if (dp == sp)
        return dst;
    if (sp + n <= dp || dp + n <= sp)
        return memcpy(dst, src, n);
#ifdef TOSK_SIMD_MOVE
    if (n >= TOSK_SIMD_MOVE && simd::available()) {
        simd::move(d, s, n);
        return dst;
    }
#endif

    if (dp < sp) {
        for (; n && !word::aligned(d); n--)
            *d++ = *s++;
        for (; n >= 2 * four; n -= 2 * four, d += 2 * four, s += 2 * four) {
            fourWords(d, s);
            fourWords(d + four, s + four);
        }
        for (; n >= word::size; n -= word::size, d += word::size, s += word::size)
            word::store(d, word::loadUnaligned(s));
        while (n--)
            *d++ = *s++;
    } else {
        d += n;
        s += n;
        for (; n && !word::aligned(d); n--)
            *--d = *--s;
        for (; n >= 2 * four; n -= 2 * four) {
            d -= 2 * four;
            s -= 2 * four;
            fourWords(d + four, s + four);
            fourWords(d, s);
        }
        for (; n >= word::size; n -= word::size) {
            d -= word::size;
            s -= word::size;
            word::store(d, word::loadUnaligned(s));
        }
        while (n--)
            *--d = *--s;
    }
    return dst;
}
