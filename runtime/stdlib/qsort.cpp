// Introsort: quicksort on a median-of-three pivot, with heapsort taking over
// any part that the pivots fail to split within 2 log2 n levels, so no input
// costs more than O(n log n) comparisons. Short parts are finished by
// insertion sort. Elements of any size are swapped in place; nothing is
// allocated. Every index stays inside the array and every loop is bounded,
// whatever the comparator answers: one that is no consistent order gets
// some permutation of the array back.
#include <stdint.h>
#include <stdlib.h>
#include "internal/word.h"

namespace {

typedef int (*Compare)(const void *, const void *);

constexpr size_t shortPart = 12;
static_assert(shortPart >= 3, "partitioning needs three distinct elements for its median and sentinels");

struct Sort {
    size_t size;
    Compare compare;

    char *at(char *base, size_t i) const { return base + i * size; }
    bool less(const char *a, const char *b) const { return compare(a, b) < 0; }

    void swap(char *a, char *b) const
    {
        size_t n = size;
        if ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b) | n) % word::size == 0) {
            for (; n; n -= word::size, a += word::size, b += word::size) {
                uint32_t t = word::load(a);
                word::store(a, word::load(b));
                word::store(b, t);
            }
        } else {
            for (; n; n--, a++, b++) {
                char t = *a;
                *a = *b;
                *b = t;
            }
        }
    }

    void insertion(char *base, size_t n) const
    {
        for (size_t i = 1; i < n; i++)
            for (char *e = at(base, i); e > base && less(e, e - size); e -= size)
                swap(e, e - size);
    }

    // Restores the heap below root in the n elements at base.
    void siftDown(char *base, size_t root, size_t n) const
    {
        for (size_t child; (child = 2 * root + 1) < n; root = child) {
            if (child + 1 < n && less(at(base, child), at(base, child + 1)))
                child++;
            if (!less(at(base, root), at(base, child)))
                return;
            swap(at(base, root), at(base, child));
        }
    }

    void heap(char *base, size_t n) const
    {
        for (size_t i = n / 2; i--;)
            siftDown(base, i, n);
        for (size_t end = n; --end > 0;) {
            swap(base, at(base, end));
            siftDown(base, 0, end);
        }
    }

    // Moves the median of the first, middle and last element to the front
    // and leaves an element not less than it at the end, which stops the
    // upward scan of the first partition.
    void medianToFront(char *base, size_t n) const
    {
        char *a = base, *b = at(base, n / 2), *c = at(base, n - 1);
        if (less(b, a))
            swap(a, b);
        if (less(c, b)) {
            swap(b, c);
            if (less(b, a))
                swap(a, b);
        }
        swap(a, b);
    }

    // Splits around the pivot at base[0]; returns the pivot's final index.
    // Both scans stop on elements equal to the pivot, so runs of equal keys
    // split evenly. With a consistent order the median's neighbours stop
    // them; the bounds keep a comparator that is no order inside the array.
    size_t partition(char *base, size_t n) const
    {
        size_t i = 0, j = n;
        for (;;) {
            while (++i < n - 1 && less(at(base, i), base)) {
            }
            while (--j > 0 && less(base, at(base, j))) {
            }
            if (i >= j)
                break;
            swap(at(base, i), at(base, j));
        }
        swap(base, at(base, j));
        return j;
    }

    void intro(char *base, size_t n, unsigned depth) const
    {
        while (n > shortPart) {
            if (depth-- == 0) {
                heap(base, n);
                return;
            }
            medianToFront(base, n);
            size_t p = partition(base, n);
            // Recurse into the smaller side and loop on the larger: the
            // stack stays O(log n) deep.
            char *right = at(base, p + 1);
            size_t rightCount = n - p - 1;
            if (p < rightCount) {
                intro(base, p, depth);
                base = right;
                n = rightCount;
            } else {
                intro(right, rightCount, depth);
                n = p;
            }
        }
        insertion(base, n);
    }
};

}  // namespace

extern "C" void qsort(void *base, size_t count, size_t size, Compare compare)
{
    if (count < 2 || size == 0)
        return;
    unsigned depth = 0;
    for (size_t n = count; n > 1; n >>= 1)
        depth += 2;
    Sort{size, compare}.intro(static_cast<char *>(base), count, depth);
}
