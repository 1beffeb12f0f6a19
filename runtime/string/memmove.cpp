#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

namespace {

constexpr size_t four = 4 * word::size;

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
            word::copyFour(d, s);
            word::copyFour(d + four, s + four);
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
            word::copyFour(d + four, s + four);
            word::copyFour(d, s);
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
