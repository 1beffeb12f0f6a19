// The standard allocation functions, fronts over the memory manager. The
// first malloc that reaches the empty manager supplies it with the heap's
// one block, from the executable region (the pool, unless __heapSize
// mapped a larger one).
// None of them sets errno: C asks for a null pointer only, and a caller's
// errno stays as it was.
#include <stdlib.h>
#include <string.h>
#include "internal/pool.h"
#include "internal/stream.h"
#include "mem/mm.h"

using namespace mm;

static_assert(blockOffset + requestLimit <= pool::length, "the default heap's block lies inside the pool");

constinit uint32_t __heapLength = requestLimit;

namespace {

// The first request: an empty manager fails it and changes nothing in
// failing, so the heap is supplied first.
[[gnu::noinline]] void *firstMalloc(size_t size)
{
    unsigned char *base = static_cast<unsigned char *>(__allocmem(__heapLength));
    if (!base)
        return nullptr;
    __mmSupply(&__memmgr, base + blockOffset, __heapLength);
    return __mmAlloc(&__memmgr, size, 0);
}

[[gnu::noinline]] void freeLent(void *ptr)
{
    stream::leaveStandard(ptr, static_cast<uint32_t *>(ptr)[-1]);
    __mmFree(&__memmgr, ptr);
}
}

extern "C" {

void *malloc(size_t size)
{
    if (size > __heapLength)
        return nullptr;
    if (!__memmgr.allhead)
        return firstMalloc(size);
    return __mmAlloc(&__memmgr, size, 0);
}

void *calloc(size_t count, size_t size)
{
    uint64_t total = static_cast<uint64_t>(count) * size;
    if (total > UINT32_MAX)
        return nullptr;
    // The heap's one block, in the pool or in a fresh mapping, starts
    // zero-filled: only what lies below the high-water mark from before this
    // allocation can have been written since.
    unsigned char *dirty = __memmgr.highwater;
    size_t n = static_cast<size_t>(total);
    unsigned char *p = static_cast<unsigned char *>(malloc(n));
    if (p && p < dirty)
        memset(p, 0, static_cast<size_t>(dirty - p) < n ? dirty - p : n);
    return p;
}

// A block that holds a standard stream's buffer (a guest's setvbuf) is let
// go of by the stream first; only a block at or below stream::lentTop can,
// and the others go straight to the manager.
void free(void *ptr)
{
    if (!ptr || static_cast<uint32_t *>(ptr)[-1] > __heapLength)
        return;
    if (ptr <= stream::lentTop) [[unlikely]]
        return freeLent(ptr);
    __mmFree(&__memmgr, ptr);
}

void *realloc(void *ptr, size_t size)
{
    if (size == 0) {
        free(ptr);
        return nullptr;
    }
    if (ptr && ptr <= stream::lentTop) [[unlikely]]
        stream::leaveStandard(ptr, static_cast<uint32_t *>(ptr)[-1]);
    if (__mmRealloc(&__memmgr, ptr, size) == 0)
        return ptr;
    void *fresh = malloc(size);
    if (!fresh)
        return nullptr;
    if (ptr) {
        uint32_t old = static_cast<uint32_t *>(ptr)[-1];
        memcpy(fresh, ptr, old < size ? old : size);
        free(ptr);
    }
    return fresh;
}

}
