// The heap's length, chosen by a front end before the first allocation
// (tosk-run --heap). The manager's rules stay the same whatever the length:
// one block, supplied by the first malloc, and requests over its length
// refused unasked.
#include <errno.h>
#include "internal/pool.h"
#include "mem/mm.h"

using namespace mm;

extern "C" int __heapSize(uint32_t length)
{
    if (__memmgr.allhead || length < requestLimit)
        return -EINVAL;
    // The region holds the block and the offset in front of it; past the
    // pool it is a mapping, which must not wrap the 32-bit address space.
    uint64_t region = static_cast<uint64_t>(blockOffset) + length;
    if (region > pool::length) {
        if (region > UINT32_MAX)
            return -ENOMEM;
        if (int r = __poolMap(static_cast<unsigned long>(region)))
            return r;
    }
    __heapLength = length;
    return 0;
}
