#include <string.h>

// Copies up to and including the first byte equal to c; returns the byte
// after it in dst, or null when c did not come within n bytes.
extern "C" void *memccpy(void *dst, const void *src, int c, size_t n)
{
    const void *hit = memchr(src, c, n);
    size_t k = hit ? static_cast<size_t>(static_cast<const char *>(hit) - static_cast<const char *>(src)) + 1 : n;
    memcpy(dst, src, k);
    return hit ? static_cast<char *>(dst) + k : nullptr;
}
