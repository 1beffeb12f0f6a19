#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "internal/word.h"

// Aligned words are read only while they lie wholly inside the n bytes, and
// the search stops in the group of four aligned words that holds the first
// match: such a group never crosses a page boundary, so a caller's n may run
// past the end of an object that holds the byte (as a bounded strlen does).
extern "C" void *memchr(const void *s, int c, size_t n)
{
    const unsigned char *p = static_cast<const unsigned char *>(s);
    unsigned char b = static_cast<unsigned char>(c);
    constexpr size_t group = 4 * word::size;

#ifdef TOSK_SIMD
    if (n >= 4 * TOSK_SIMD && simd::available()) {
        for (; reinterpret_cast<uintptr_t>(p) % TOSK_SIMD; n--, p++)
            if (*p == b)
                return const_cast<unsigned char *>(p);
        size_t body = n - n % TOSK_SIMD;
        if (const unsigned char *q = simd::find(p, b, body))
            return const_cast<unsigned char *>(q);
        p += body;
        n -= body;
    }
#endif
    for (; n && !word::aligned(p); n--, p++)
        if (*p == b)
            return const_cast<unsigned char *>(p);
    uint32_t k = word::repeat(b);
    // Non-zero when the word at q holds b; an integer, so that a group's four
    // tests combine with | and without branches.
    auto hit = [k](const unsigned char *q) { return word::hasZero(word::load(q) ^ k); };
    for (; n >= word::size && reinterpret_cast<uintptr_t>(p) % group && !hit(p); n -= word::size)
        p += word::size;
    if (reinterpret_cast<uintptr_t>(p) % group == 0)
        for (; n >= group; n -= group, p += group)
            if (hit(p) | hit(p + 4) | hit(p + 8) | hit(p + 12))
                break;
    for (; n >= word::size && !hit(p); n -= word::size)
        p += word::size;
    for (; n; n--, p++)
        if (*p == b)
            return const_cast<unsigned char *>(p);
    return nullptr;
}
