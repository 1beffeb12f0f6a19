#include "sys/syscall.h"

// Freshly written code becomes visible to instruction fetch only after the
// data cache is cleaned and the instruction cache invalidated over it; ARM
// Linux does both for a user range through its private cacheflush call.
extern "C" void __flush_icache(void *start, unsigned long length)
{
    unsigned long begin = reinterpret_cast<unsigned long>(start);
    __syscall(ARM_NR_cacheflush, static_cast<long>(begin), static_cast<long>(begin + length), 0);
}
