#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

// Small copies take no loop. Longer ones align the destination (an
// unaligned word first, then on from the first aligned byte after it), copy
// sixteen words at a time, since long loops pay for their branches (an
// emulator ends a translated block at each), and end with the last word,
// which may overlap bytes already copied.
extern "C" void *memcpy(void *__restrict dst, const void *__restrict src, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(dst);
    const unsigned char *s = static_cast<const unsigned char *>(src);
    constexpr size_t four = 4 * word::size;

    if (n <= four) {
        word::copyShort(d, s, n);
        return dst;
    }
    uint32_t last = word::loadUnaligned(s + n - word::size);
    unsigned char *lastAt = d + n - word::size;
    size_t head = -reinterpret_cast<uintptr_t>(d) % word::size;
    word::storeUnaligned(d, word::loadUnaligned(s));
    d += head;
    s += head;
    n -= head;
#ifdef TOSK_SIMD_COPY
    if (n >= 2 * TOSK_SIMD_COPY && simd::available()) {
        size_t body = n - n % TOSK_SIMD_COPY;
        simd::copy(d, s, body);
        d += body;
        s += body;
        n -= body;
    }
#endif
    for (; n >= 4 * four; n -= 4 * four, d += 4 * four, s += 4 * four) {
        word::copyFour(d, s);
        word::copyFour(d + four, s + four);
        word::copyFour(d + 2 * four, s + 2 * four);
        word::copyFour(d + 3 * four, s + 3 * four);
    }
    for (; n >= four; n -= four, d += four, s += four)
        word::copyFour(d, s);
    for (; n >= word::size; n -= word::size, d += word::size, s += word::size)
        word::store(d, word::loadUnaligned(s));
    word::storeUnaligned(lastAt, last);
    return dst;
}
