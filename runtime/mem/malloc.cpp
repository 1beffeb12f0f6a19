// The standard allocation functions, fronts over the memory manager. The
// first malloc that reaches the empty manager supplies it with the pool.
// None of them sets errno: C asks for a null pointer only, and a caller's
// errno stays as it was.
#include <stdlib.h>
#include <string.h>
#include "mm.h"
#include "pool.h"

using namespace mm;

namespace {
// The block begins this far into the pool (and __mmSupply aligns it up to 8).
constexpr unsigned long blockOffset = 4;
static_assert(blockOffset + requestLimit <= pool::length, "the block lies inside the pool");

// The first request: an empty manager fails it and changes nothing in
// failing, so the pool is supplied first.
[[gnu::noinline]] void *firstMalloc(size_t size)
{
    unsigned char *base = static_cast<unsigned char *>(__allocmem(requestLimit));
    if (!base)
        return nullptr;
    __mmSupply(&__memmgr, base + blockOffset, requestLimit);
    return __mmAlloc(&__memmgr, size, 0);
}
}

extern "C" {

void *malloc(size_t size)
{
    if (size > requestLimit)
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
    // The pool, the only memory this manager is ever supplied with, starts
    // zero-filled: only what lies below the high-water mark from before this
    // allocation can have been written since.
    unsigned char *dirty = __memmgr.highwater;
    size_t n = static_cast<size_t>(total);
    unsigned char *p = static_cast<unsigned char *>(malloc(n));
    if (p && p < dirty)
        memset(p, 0, static_cast<size_t>(dirty - p) < n ? dirty - p : n);
    return p;
}

void free(void *ptr)
{
    if (!ptr || static_cast<uint32_t *>(ptr)[-1] > requestLimit)
        return;
    __mmFree(&__memmgr, ptr);
}

void *realloc(void *ptr, size_t size)
{
    if (size == 0) {
        free(ptr);
        return nullptr;
    }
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
