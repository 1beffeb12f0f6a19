#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

// Aligns the destination, then stores four words at a time, or long runs in
// the arch's SIMD blocks where it has them.
extern "C" void *memset(void *dst, int c, size_t n)
{
    unsigned char *d = static_cast<unsigned char *>(dst);
    unsigned char b = static_cast<unsigned char>(c);

#ifdef TOSK_SIMD
    if (n >= 4 * TOSK_SIMD && simd::available()) {
        for (; reinterpret_cast<uintptr_t>(d) % TOSK_SIMD; n--)
            *d++ = b;
        size_t body = n - n % TOSK_SIMD;
        simd::fill(d, b, body);
        d += body;
        n -= body;
    }
#endif
    for (; n && !word::aligned(d); n--)
        *d++ = b;
    uint32_t w = word::repeat(b);
    for (; n >= 4 * word::size; n -= 4 * word::size, d += 4 * word::size) {
        word::store(d, w);
        word::store(d + 4, w);
        word::store(d + 8, w);
        word::store(d + 12, w);
    }
    for (; n >= word::size; n -= word::size, d += word::size)
        word::store(d, w);
    while (n--)
        *d++ = b;
    return dst;
}
