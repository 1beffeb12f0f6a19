// SSE2 block kernels for memset and memchr. The build targets plain i686,
// so these functions alone are compiled for SSE2 and are used only after
// cpuid has said the processor has it.
#include <stdint.h>
#include "arch.h"

namespace {

typedef char Block __attribute__((vector_size(16), __may_alias__));

int sse2 = -1;  // not asked yet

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

}  // namespace

bool wide::available()
{
    if (sse2 < 0) {
        unsigned a, b, c, d;
        __asm__("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(1), "c"(0));
        sse2 = d >> 26 & 1;
    }
    return sse2;
}

__attribute__((target("sse2"))) void wide::fill(unsigned char *d, unsigned char b, size_t n)
{
    Block v = Block{} + static_cast<char>(b);
    for (; n >= 64; n -= 64, d += 64) {
        Block *q = reinterpret_cast<Block *>(d);
        q[0] = v;
        q[1] = v;
        q[2] = v;
        q[3] = v;
    }
    for (; n; n -= 16, d += 16)
        *reinterpret_cast<Block *>(d) = v;
}

__attribute__((target("sse2"))) const unsigned char *wide::find(const unsigned char *p, unsigned char b,
                                                                 size_t n)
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
