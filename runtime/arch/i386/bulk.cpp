// The long runs of memcpy, memmove and memset: SSE2 blocks, or the
// processor's string instructions where cpuid says they are fast (ERMS) and
// a run is long enough to pay for their start. The build targets plain
// i686, so these functions alone are compiled for SSE2; they are used only
// when the kernel's hardware capabilities name it.
#include <cpuid.h>
#include <stdint.h>
#include "arch.h"

bool __fastStrings = false;  // C linkage from its declaration in arch.h

namespace {

typedef char Block __attribute__((vector_size(16), __may_alias__));
typedef char UnalignedBlock __attribute__((vector_size(16), __may_alias__, __aligned__(1)));

// cpuid's leaf 7 (subleaf 0) sets bit 9 of ebx for ERMS.
constexpr unsigned leafExtendedFeatures = 7, ebxErms = 1u << 9;

// Where the string instructions overtake the SSE2 loops, measured on an AMD
// EPYC (ERMS and FSRM) from 128 bytes to 4 MiB at many alignments, times
// against the loops':
// - memcpy from 2 KiB (0.75-0.82 there, 1.02-1.12 at 1 KiB), or from 4 KiB
//   when the destination lies 1 to 63 bytes past the source within a page,
//   where they start slowly (1.2-1.3 at 2 KiB, 0.9-1.05 at 4 KiB);
// - memset from 3 KiB (0.90-0.93; 0.92-1.09 at 2 KiB);
// - memmove forwards over an overlap from 16 KiB (0.70-0.87; up to 1.5 from
//   3 to 8 KiB). Backwards, with the direction flag set, they take 16 to 23
//   times the loop's time at every size: never.
constexpr size_t copyByStringsFrom = 2048, nearCopyByStringsFrom = 4096;
constexpr size_t fillByStringsFrom = 3072, moveByStringsFrom = 16384;

// What memcpy and memmove hand over holds the blocks read first.
static_assert(2 * TOSK_SIMD_COPY >= 64 && TOSK_SIMD_MOVE >= 16, "runs too short for the blocks");

// Inlined into the SSE2 functions below.
#define SSE2 __attribute__((target("sse2"), always_inline)) inline

SSE2 Block load(const unsigned char *p) { return *reinterpret_cast<const UnalignedBlock *>(p); }
SSE2 void store(unsigned char *p, Block b) { *reinterpret_cast<UnalignedBlock *>(p) = b; }
SSE2 void storeAligned(unsigned char *p, Block b) { *reinterpret_cast<Block *>(p) = b; }

// The string instructions run upwards: the ABI keeps the direction flag
// clear at every call.
inline void copyByStrings(unsigned char *d, const unsigned char *s, size_t n)
{
    __asm__ volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

inline void fillByStrings(unsigned char *d, unsigned char b, size_t n)
{
    __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(b) : "memory");
}

// 64 bytes from q to the aligned p, all loaded before any is stored.
SSE2 void fourBlocks(unsigned char *p, const unsigned char *q)
{
    Block w = load(q), x = load(q + 16), y = load(q + 32), z = load(q + 48);
    storeAligned(p, w);
    storeAligned(p + 16, x);
    storeAligned(p + 32, y);
    storeAligned(p + 48, z);
}

// Copies n >= 64 bytes upwards, right for disjoint areas and for a
// destination below its source: the first 64 bytes and the last 16 are
// loaded first and stored last, and in between, from d's next 64-byte
// boundary (where the string instructions are fast), each step reads only
// bytes that no step before it has written. The string instructions take
// the part in between from `byStringsFrom` bytes.
SSE2 void upwards(unsigned char *d, const unsigned char *s, size_t n, size_t byStringsFrom)
{
    Block a = load(s), b = load(s + 16), c = load(s + 32), e = load(s + 48), last = load(s + n - 16);
    size_t k = 64 - reinterpret_cast<uintptr_t>(d) % 64;
    unsigned char *p = d + k;
    const unsigned char *q = s + k;
    size_t m = n - k;
    if (__fastStrings && m >= byStringsFrom) {
        copyByStrings(p, q, m);
    } else {
        for (; m >= 64; m -= 64, p += 64, q += 64)
            fourBlocks(p, q);
        for (; m >= 16; m -= 16, p += 16, q += 16)
            storeAligned(p, load(q));
        store(d + n - 16, last);
    }
    store(d, a);
    store(d + 16, b);
    store(d + 32, c);
    store(d + 48, e);
}

// The mirror image, for a destination above its source: the last 64 bytes
// and the first 16 loaded first and stored last, blocks downwards from the
// 64-byte boundary below d + n. (The string instructions run downwards only
// with the direction flag set, and then slowly.)
SSE2 void downwards(unsigned char *d, const unsigned char *s, size_t n)
{
    unsigned char *end = d + n;
    const unsigned char *sourceEnd = s + n;
    Block a = load(sourceEnd - 64), b = load(sourceEnd - 48), c = load(sourceEnd - 32);
    Block e = load(sourceEnd - 16), first = load(s);
    size_t k = (reinterpret_cast<uintptr_t>(end) - 1) % 64 + 1;
    unsigned char *p = end - k;
    const unsigned char *q = sourceEnd - k;
    size_t m = n - k;
    for (; m >= 64; m -= 64) {
        p -= 64;
        q -= 64;
        fourBlocks(p, q);
    }
    for (; m >= 16; m -= 16) {
        p -= 16;
        q -= 16;
        storeAligned(p, load(q));
    }
    store(d, first);
    store(end - 64, a);
    store(end - 48, b);
    store(end - 32, c);
    store(end - 16, e);
}

}  // namespace

bool fastStringsByCpuid()
{
    unsigned a, b, c, d;
    return __get_cpuid_count(leafExtendedFeatures, 0, &a, &b, &c, &d) && (b & ebxErms);
}

__attribute__((target("sse2"))) void simd::copy(unsigned char *d, const unsigned char *s, size_t n)
{
    // The destination 1 to 63 bytes past the source within a page.
    bool near = (reinterpret_cast<uintptr_t>(d) - reinterpret_cast<uintptr_t>(s) - 1) % 4096 < 63;
    upwards(d, s, n, near ? nearCopyByStringsFrom : copyByStringsFrom);
}

// Up to 64 bytes take no loop: every block is loaded before any is stored.
__attribute__((target("sse2"))) void simd::move(unsigned char *d, const unsigned char *s, size_t n)
{
    if (n <= 32) {
        Block a = load(s), b = load(s + n - 16);
        store(d, a);
        store(d + n - 16, b);
    } else if (n <= 64) {
        Block a = load(s), b = load(s + 16), c = load(s + n - 32), e = load(s + n - 16);
        store(d, a);
        store(d + 16, b);
        store(d + n - 32, c);
        store(d + n - 16, e);
    } else if (d < s)
        upwards(d, s, n, moveByStringsFrom);
    else
        downwards(d, s, n);
}

// d is 16-byte aligned and n a multiple of 16. Before the string
// instruction, blocks up to d's next 64-byte boundary.
__attribute__((target("sse2"))) void simd::fill(unsigned char *d, unsigned char b, size_t n)
{
    Block v = Block{} + static_cast<char>(b);
    if (__fastStrings && n >= fillByStringsFrom) {
        for (; reinterpret_cast<uintptr_t>(d) % 64; n -= 16, d += 16)
            storeAligned(d, v);
        fillByStrings(d, b, n);
        return;
    }
    for (; n >= 64; n -= 64, d += 64) {
        storeAligned(d, v);
        storeAligned(d + 16, v);
        storeAligned(d + 32, v);
        storeAligned(d + 48, v);
    }
    for (; n; n -= 16, d += 16)
        storeAligned(d, v);
}
