// calloc clears only the pool memory below the manager's high-water mark:
// the rest has never been handed out or written since the pool was zero.
// A program of its own, so that the pool starts fresh.
#include <stdlib.h>
#include <string.h>
#include "mem/mm.h"
#include "tests/runtime/check.h"

namespace {

using namespace mm;

bool allZero(const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i])
            return false;
    return true;
}

mmChunk *chunkOf(void *p) { return reinterpret_cast<mmChunk *>(static_cast<char *>(p) - headerSize); }

void testFreshPool()
{
    CHECK(__memmgr.highwater == nullptr);
    // The first allocation supplies the pool: one header written, one chunk handed out.
    unsigned char *a = static_cast<unsigned char *>(calloc(1, 100));
    CHECK(allZero(a, 100));
    // The split wrote the remainder's header directly behind a's chunk.
    CHECK_EQ(__memmgr.highwater, reinterpret_cast<unsigned char *>(chunkOf(a)) + 160 + headerSize);
    free(a);
}

// Memory dirtied in every way the manager and its callers write it: user
// bytes, in-place growth, a moved block, split and merge headers. Whatever
// calloc then hands out over it, below the mark and across it, is zero.
void testDirtiedBelowTheMark()
{
    unsigned char *a = static_cast<unsigned char *>(malloc(1000));
    memset(a, 0xAA, 1000);
    unsigned char *b = static_cast<unsigned char *>(realloc(a, 5000));  // grows in place
    CHECK_EQ(b, a);
    memset(b, 0xBB, 5000);
    unsigned char *small = static_cast<unsigned char *>(malloc(10));
    memset(small, 0xCC, 10);
    void *blocker = malloc(0);
    unsigned char *moved = static_cast<unsigned char *>(realloc(small, 3000));  // moves behind blocker
    CHECK(moved > small);
    memset(moved, 0xDD, 3000);
    CHECK(realloc(moved, 100) == moved);  // shrinks: a tail header inside the old chunk
    unsigned char *mark = __memmgr.highwater;
    free(b);
    free(blocker);
    free(moved);  // everything merges back into the one free chunk at the start

    // Across the mark: the dirty part is cleared, the part above was zero.
    unsigned char *z = static_cast<unsigned char *>(calloc(1, 20000));
    CHECK_EQ(z, a);
    CHECK(z + 20000 > mark);
    CHECK(allZero(z, 20000));
    memset(z, 0xEE, 20000);
    free(z);

    // Wholly below the mark, and at an address the stale headers covered.
    unsigned char *y = static_cast<unsigned char *>(calloc(50, 100));
    CHECK_EQ(y, a);
    CHECK(allZero(y, 5000));
    unsigned char *x = static_cast<unsigned char *>(calloc(3, 1000));
    CHECK(allZero(x, 3000));
    free(x);
    free(y);

    // Exactly count * size bytes are cleared: the byte behind stays as written.
    void *v = malloc(200);
    CHECK_EQ(v, a);
    memset(v, 0x11, 200);
    free(v);
    unsigned char *w = static_cast<unsigned char *>(calloc(1, 100));
    CHECK_EQ(w, a);
    CHECK(allZero(w, 100));
    CHECK_EQ(w[100], 0x11);
    free(w);
}

// Above the mark nothing is written, yet the bytes are zero.
void testAboveTheMark()
{
    unsigned char *mark = __memmgr.highwater;
    unsigned char *big = static_cast<unsigned char *>(calloc(1, 5000000));
    CHECK(big != nullptr);
    CHECK(big + 5000000 > mark);
    CHECK(allZero(big, 5000000));
    mmChunk *c = chunkOf(big);  // handed out, and the remainder's header behind it
    CHECK_EQ(__memmgr.highwater, reinterpret_cast<unsigned char *>(c) + c->chunksize + headerSize);
    free(big);
}

}  // namespace

int main(int, char **)
{
    testFreshPool();
    testDirtiedBelowTheMark();
    testAboveTheMark();
    return check::summary();
}
