#include <stdlib.h>

// malloc's blocks are aligned to 16 bytes: every power of two up to that is
// an alignment this library supports, and no larger one.
extern "C" void *aligned_alloc(size_t alignment, size_t size)
{
    if (alignment == 0 || (alignment & (alignment - 1)) || alignment > 16)
        return nullptr;
    return malloc(size);
}
