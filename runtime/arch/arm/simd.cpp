// NEON blocks for memcpy's long copies and memmove's overlapping runs. The
// build targets the armhf baseline, whose VFP has no NEON, so these
// functions alone are assembled for NEON and are used only when the
// kernel's hardware capabilities name it.
#include <stdint.h>
#include "arch.h"

namespace {

constexpr unsigned long hwcapNeon = 1 << 12;
constexpr size_t block = 64;

static_assert(TOSK_SIMD_COPY == block && TOSK_SIMD_MOVE >= block, "runs of whole blocks, moves of one at least");

#define NEON __attribute__((target("fpu=neon"), always_inline)) inline

typedef unsigned char Quad __attribute__((vector_size(16), __may_alias__, __aligned__(1)));

// A block held in registers. The loops below clobber d0-d7 only, so the
// compiler keeps these in others while they run.
struct Block {
    Quad a, b, c, e;
};

NEON Block load(const unsigned char *p)
{
    const Quad *q = reinterpret_cast<const Quad *>(p);
    return {q[0], q[1], q[2], q[3]};
}

NEON void store(unsigned char *p, const Block &x)
{
    Quad *q = reinterpret_cast<Quad *>(p);
    q[0] = x.a;
    q[1] = x.b;
    q[2] = x.c;
    q[3] = x.e;
}

// n bytes (a multiple of 64) from s to d in blocks upwards, each loaded
// whole before it is stored: right for disjoint areas and for a
// destination below its source.
NEON void upwards(unsigned char *d, const unsigned char *s, size_t n)
{
    for (; n; n -= block)
        __asm__ volatile("vld1.8 {d0-d3}, [%1]!\n\t"
                         "vld1.8 {d4-d7}, [%1]!\n\t"
                         "vst1.8 {d0-d3}, [%0]!\n\t"
                         "vst1.8 {d4-d7}, [%0]!"
                         : "+r"(d), "+r"(s)
                         :
                         : "memory", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7");
}

// The mirror image, for a destination above its source: the n bytes below
// d and s, the highest block first. Each block's second half is read and
// written with a step back to the next block's start.
NEON void downwards(unsigned char *d, const unsigned char *s, size_t n)
{
    d -= block;
    s -= block;
    const int back = -96;
    for (; n; n -= block)
        __asm__ volatile("vld1.8 {d0-d3}, [%1]!\n\t"
                         "vld1.8 {d4-d7}, [%1], %2\n\t"
                         "vst1.8 {d0-d3}, [%0]!\n\t"
                         "vst1.8 {d4-d7}, [%0], %2"
                         : "+r"(d), "+r"(s)
                         : "r"(back)
                         : "memory", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7");
}

}  // namespace

unsigned long __hwcap = 0;  // C linkage from its declaration in arch.h

bool simd::available() { return __hwcap & hwcapNeon; }

__attribute__((target("fpu=neon"))) void simd::copy(unsigned char *d, const unsigned char *s, size_t n)
{
    upwards(d, s, n);
}

// The blocks in between start at the destination's first 64-byte boundary
// (or end at its last one, downwards); the first and the last 64 bytes,
// which cover what is left at either end, are loaded before the loop and
// stored after it, so every byte is read before any store reaches it.
__attribute__((target("fpu=neon"))) void simd::move(unsigned char *d, const unsigned char *s, size_t n)
{
    Block first = load(s), last = load(s + n - block);
    if (d < s) {
        size_t k = -reinterpret_cast<uintptr_t>(d) % block;
        size_t m = n - k;
        upwards(d + k, s + k, m - m % block);
    } else {
        size_t k = (reinterpret_cast<uintptr_t>(d) + n) % block;
        size_t m = n - k;
        downwards(d + m, s + m, m - m % block);
    }
    store(d, first);
    store(d + n - block, last);
}
