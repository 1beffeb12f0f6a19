// NEON blocks for memcpy. The build targets the armhf baseline, whose VFP
// has no NEON, so this function alone is assembled for NEON and is used only
// when the kernel's hardware capabilities name it.
#include "arch.h"

namespace {
constexpr unsigned long hwcapNeon = 1 << 12;
}

unsigned long __hwcap = 0;  // C linkage from its declaration in arch.h

bool simd::available() { return __hwcap & hwcapNeon; }

__attribute__((target("fpu=neon"))) void simd::copy(unsigned char *d, const unsigned char *s, size_t n)
{
    for (; n; n -= 64)
        __asm__ volatile("vld1.8 {d0-d3}, [%1]!\n\t"
                         "vld1.8 {d4-d7}, [%1]!\n\t"
                         "vst1.8 {d0-d3}, [%0]!\n\t"
                         "vst1.8 {d4-d7}, [%0]!"
                         : "+r"(d), "+r"(s)
                         :
                         : "memory", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7");
}
