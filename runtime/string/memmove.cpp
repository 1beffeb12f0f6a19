#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

// Disjoint areas go to memcpy. Overlapping ones are copied a word at a time
// (or in the arch's SIMD blocks, where it has them) in the direction that
// reads every byte before it is overwritten: forwards when the destination
// lies below the source, else backwards.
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
        for (; n >= word::size; n -= word::size, d += word::size, s += word::size)
            word::store(d, word::loadUnaligned(s));
        while (n--)
            *d++ = *s++;
    } else {
        d += n;
        s += n;
        for (; n && !word::aligned(d); n--)
            *--d = *--s;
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
