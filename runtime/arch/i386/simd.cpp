// SSE2 block kernels for memchr and the string functions (bulk.cpp has
// memcpy's, memmove's and memset's). The build targets plain i686, so these
// functions alone are compiled for SSE2 and are used only when the kernel's
// hardware capabilities name it.
#include <stdint.h>
#include "arch.h"
#include "internal/str.h"

unsigned long __hwcap = 0;  // C linkage from its declaration in arch.h

namespace {

typedef char Block __attribute__((vector_size(16), __may_alias__));
typedef char UnalignedBlock __attribute__((vector_size(16), __may_alias__, __aligned__(1)));

// 0xff in each byte of the aligned block at q that equals that of k.
__attribute__((target("sse2"), always_inline)) inline Block equal(const unsigned char *q, Block k)
{
    return reinterpret_cast<Block>(*reinterpret_cast<const Block *>(q) == k);
}

// One bit for each byte of a comparison.
__attribute__((target("sse2"), always_inline)) inline int bits(Block b) { return __builtin_ia32_pmovmskb128(b); }

__attribute__((target("sse2"), always_inline)) inline int matches(const unsigned char *q, Block k)
{
    return bits(equal(q, k));
}

// The string functions' unit in blocks (the members as str::Words has
// them): a bit for each byte.
struct Blocks {
    static constexpr size_t size = 16;
    __attribute__((target("sse2"))) static UnalignedBlock at(const unsigned char *p)
    {
        return *reinterpret_cast<const UnalignedBlock *>(p);
    }
    __attribute__((target("sse2"))) static uint32_t mask(UnalignedBlock b) { return bits(reinterpret_cast<Block>(b)); }
    __attribute__((target("sse2"))) static uint32_t stops(const unsigned char *p, const unsigned char *q)
    {
        UnalignedBlock x = at(p);
        return (mask(x == at(q)) ^ 0xffff) | mask(x == UnalignedBlock{});
    }
    __attribute__((target("sse2"))) static uint32_t ends(const unsigned char *p, unsigned char b)
    {
        UnalignedBlock x = at(p);
        return mask(x == UnalignedBlock{}) | mask(x == UnalignedBlock{} + static_cast<char>(b));
    }
    __attribute__((target("sse2"))) static uint32_t zeros(const unsigned char *p)
    {
        return mask(at(p) == UnalignedBlock{});
    }
    __attribute__((target("sse2"))) static uint32_t equals(const unsigned char *p, unsigned char b)
    {
        return mask(at(p) == UnalignedBlock{} + static_cast<char>(b));
    }
    static unsigned first(uint32_t m) { return __builtin_ctz(m); }
    static unsigned last(uint32_t m) { return 31 - __builtin_clz(m); }
    __attribute__((target("sse2"))) static void copy(unsigned char *d, const unsigned char *s)
    {
        *reinterpret_cast<UnalignedBlock *>(d) = at(s);
    }
};

}  // namespace

// Flattened, so that the SSE2 unit is inlined into the string functions'
// loops, which themselves are built for any processor.
#define SIMD __attribute__((target("sse2"), flatten))

SIMD int simd::strcmp(const char *a, const char *b) { return str::compare<Blocks>(a, b, SIZE_MAX); }
SIMD int simd::strncmp(const char *a, const char *b, size_t n) { return str::compare<Blocks>(a, b, n); }
SIMD char *simd::strchr(const char *s, int c) { return str::findChar<Blocks>(s, c); }
SIMD char *simd::strrchr(const char *s, int c) { return str::findLastChar<Blocks>(s, c); }
SIMD char *simd::strcpy(char *d, const char *s) { return str::copy<Blocks>(d, s); }

// Aligned so that its loop keeps the place that it was measured at: 32
// bytes further on, memchr's row took 1.5 times as long.
__attribute__((target("sse2"), aligned(64))) const unsigned char *simd::find(const unsigned char *p,
                                                                             unsigned char b, size_t n)
{
    Block k = Block{} + static_cast<char>(b);
    for (; n >= 16 && reinterpret_cast<uintptr_t>(p) % 64 && !matches(p, k); n -= 16)
        p += 16;
    if (reinterpret_cast<uintptr_t>(p) % 64 == 0)
        for (; n >= 64; n -= 64, p += 64)
            if (bits(equal(p, k) | equal(p + 16, k) | equal(p + 32, k) | equal(p + 48, k)))
                break;
    for (; n; n -= 16, p += 16)
        if (int m = matches(p, k))
            return p + __builtin_ctz(m);
    return nullptr;
}
