// The executable pool: one static array, of which a granule-aligned region is
// made readable, writable and executable at process entry. Every byte the
// memory manager hands out lies in it, unless a front end sizes the heap
// beyond it before the first allocation: the region is then a mapping of its
// own, as readable, writable and executable.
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
// The executable region: its start and its length in bytes.
extern unsigned char *__poolPtr;
extern unsigned long __poolLength;

// Hands out the region's address; the size is not looked at.
void *__allocmem(unsigned long size);

// Makes the region a fresh mapping of `length` bytes (zero-filled, readable,
// writable and executable) in place of the pool, which stays unused. For a
// heap larger than the pool, before anything is allocated. Returns 0, or the
// kernel's negated error number with the pool still the region.
int __poolMap(unsigned long length);
}

#endif
