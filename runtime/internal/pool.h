// The executable pool: one static array, of which a granule-aligned region is
// made readable, writable and executable at process entry. Every byte the
// memory manager hands out lies in it.
#ifndef _TOSK_POOL_H
#define _TOSK_POOL_H

namespace pool {
constexpr unsigned long arraySize = 31000000;
constexpr unsigned long granule = 16384;
constexpr unsigned long granules = arraySize / granule - 2;
constexpr unsigned long length = granules * granule;
static_assert(granules == 1890 && length == 30965760, "the pool's documented size");
// The region starts at most a granule past the array's start.
static_assert(granule + length <= arraySize, "the aligned region lies inside the array");
}

extern "C" {
extern unsigned char __poolArray[pool::arraySize];
extern unsigned char *__poolPtr;

// Hands out the pool's address; the size is not looked at.
void *__allocmem(unsigned long size);
}

#endif
