/*
 * Halves the range of count elements at lo until compare returns 0 or nothing is left; the array
 * must already be sorted in compare's order.
 */
#include <stdlib.h>

extern "C" void *bsearch(const void *key, const void *base, size_t count, size_t size,
                         int (*compare)(const void *, const void *))
{
    const char *lo = static_cast<const char *>(base);
    while (count) {
        const char *mid = lo + count / 2 * size;
        int r = compare(key, mid);
        if (r == 0)
            return const_cast<char *>(mid);
        if (r > 0) {
            lo = mid + size;
            // Drops mid and all below it: of 5 elements, 2 remain.
            count -= count / 2 + 1;
        } else {
            count /= 2;
        }
    }
    return nullptr;
}
