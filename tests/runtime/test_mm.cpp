// The memory manager: free-list order, splits, merges, in-place resizing,
// and the allocation fronts' limits. With an argument, the program damages
// the heap in the named way instead; the end-to-end tests expect status 1.
#include <stdlib.h>
#include <string.h>
#include "check.h"
#include "mm.h"
#include "pool.h"

namespace {

using namespace mm;

mmChunk *chunkOf(void *p) { return reinterpret_cast<mmChunk *>(static_cast<char *>(p) - headerSize); }

// The free list from its head, as a zero-terminated array.
struct FreeList {
    mmChunk *at[16];
    int length;
};

FreeList freeList(const mmControl &m)
{
    FreeList f{};
    for (mmChunk *c = m.freehead; c && f.length < 15; c = c->fnext)
        f.at[f.length++] = c;
    return f;
}

// A private heap of one block, so that every address is known.
alignas(16) unsigned char arena[80 * 64];

mmControl freshHeap(unsigned length = sizeof arena)
{
    mmControl m{};
    __mmInit(&m);
    __mmSupply(&m, arena, length);
    return m;
}

void testSupply()
{
    mmControl m{};
    __mmSupply(&m, arena + 3, 1003);  // start rounded up to 8, length down to a multiple of 8
    mmChunk *c = m.allhead;
    CHECK_EQ(reinterpret_cast<unsigned char *>(c), arena + 8);
    CHECK_EQ(c->chunksize, 992u);
    CHECK_EQ(c->blockfirst, 1u);
    CHECK_EQ(c->inuse, 0u);
    CHECK_EQ(m.freehead, c);

    // A second, lower block is linked in front in the address list and
    // pushed at the head of the free list.
    __mmSupply(&m, arena + 2000, 800);
    __mmSupply(&m, arena + 1200, 400);
    CHECK_EQ(reinterpret_cast<unsigned char *>(m.allhead), arena + 8);
    CHECK_EQ(reinterpret_cast<unsigned char *>(m.allhead->anext), arena + 1200);
    CHECK_EQ(reinterpret_cast<unsigned char *>(m.allhead->anext->anext), arena + 2000);
    CHECK_EQ(m.allhead->anext->anext->aprev, m.allhead->anext);
    CHECK_EQ(reinterpret_cast<unsigned char *>(m.freehead), arena + 1200);

    // Chunks of different blocks never merge.
    void *a = __mmAlloc(&m, 300, 0);  // the 400-byte block, whole
    void *b = __mmAlloc(&m, 700, 0);  // the 800-byte block, whole
    CHECK_EQ(static_cast<unsigned char *>(a), arena + 1200 + 40);
    CHECK_EQ(static_cast<unsigned char *>(b), arena + 2000 + 40);
    __mmFree(&m, a);
    __mmFree(&m, b);
    CHECK_EQ(chunkOf(a)->chunksize, 400u);
    CHECK_EQ(chunkOf(b)->chunksize, 800u);
    CHECK_EQ(freeList(m).length, 3);
}

void testRounding()
{
    mmControl m = freshHeap();
    const struct { uint32_t size, chunk; } cases[] = {
        {0, 80}, {1, 80}, {40, 80}, {41, 160}, {120, 160}, {121, 240},
    };
    for (auto c : cases) {
        void *p = __mmAlloc(&m, c.size, 7);
        CHECK_EQ(chunkOf(p)->chunksize, c.chunk);
        CHECK_EQ(chunkOf(p)->reqsize, c.size);
        CHECK_EQ(chunkOf(p)->owner, 7);
        CHECK_EQ(chunkOf(p)->inuse, inUseMark);
        CHECK(chunkOf(p)->fnext == nullptr && chunkOf(p)->fprev == nullptr);
    }
    // Requests whose rounding wraps 32 bits fail and change nothing.
    mmChunk *head = m.freehead;
    uint32_t size = head->chunksize;
    CHECK(__mmAlloc(&m, 0xFFFFFFF0u, 0) == nullptr);
    CHECK(__mmAlloc(&m, 0xFFFFFFD8u, 0) == nullptr);
    CHECK(__mmAlloc(&m, sizeof arena, 0) == nullptr);  // larger than any chunk
    CHECK_EQ(m.freehead, head);
    CHECK_EQ(head->chunksize, size);
}

void testSplitThreshold()
{
    // A 400-byte block: 240 taken leaves 160, which splits off; a request
    // that leaves 79 bytes or fewer takes the whole chunk.
    mmControl m = freshHeap(400);
    void *a = __mmAlloc(&m, 200, 0);  // needs 240
    CHECK_EQ(chunkOf(a)->chunksize, 240u);
    CHECK_EQ(m.freehead->chunksize, 160u);
    CHECK_EQ(m.freehead->blockfirst, 0u);
    CHECK_EQ(chunkOf(a)->anext, m.freehead);
    CHECK_EQ(m.freehead->aprev, chunkOf(a));

    m = freshHeap(400 + 72);  // 472: a 400-byte chunk leaves 72, not split
    void *b = __mmAlloc(&m, 360, 0);
    CHECK_EQ(chunkOf(b)->chunksize, 472u);
    CHECK(m.freehead == nullptr);
    CHECK(__mmAlloc(&m, 0, 0) == nullptr);
}

void testFreeOrder()
{
    mmControl m = freshHeap();
    void *a = __mmAlloc(&m, 40, 0);
    void *b = __mmAlloc(&m, 40, 0);
    void *c = __mmAlloc(&m, 40, 0);
    mmChunk *rest = m.freehead;

    // The second of three goes to the head of the free list.
    __mmFree(&m, b);
    FreeList f = freeList(m);
    CHECK_EQ(f.length, 2);
    CHECK_EQ(f.at[0], chunkOf(b));
    CHECK_EQ(f.at[1], rest);

    // The first begins the block: no backward merge, but it absorbs the
    // second and takes its place at the head.
    __mmFree(&m, a);
    f = freeList(m);
    CHECK_EQ(f.length, 2);
    CHECK_EQ(f.at[0], chunkOf(a));
    CHECK_EQ(chunkOf(a)->chunksize, 160u);
    CHECK_EQ(chunkOf(a)->anext, chunkOf(c));
    CHECK_EQ(chunkOf(c)->aprev, chunkOf(a));
    CHECK(chunkOf(b)->fnext == nullptr && chunkOf(b)->fprev == nullptr);

    // Freeing the chunk between two free chunks leaves one free chunk, in
    // the free-list place of the lower one, spanning the whole block.
    __mmFree(&m, c);
    f = freeList(m);
    CHECK_EQ(f.length, 1);
    CHECK_EQ(f.at[0], chunkOf(a));
    CHECK_EQ(chunkOf(a)->chunksize, static_cast<uint32_t>(sizeof arena));
    CHECK(chunkOf(a)->anext == nullptr);
}

void testMergeKeepsPlace()
{
    // Lower neighbour free but not at the head: the merged chunk stays where
    // the lower one was.
    mmControl m = freshHeap();
    void *p[6];
    for (auto &q : p)
        q = __mmAlloc(&m, 40, 0);
    __mmFree(&m, p[1]);  // list: 1, rest
    __mmFree(&m, p[4]);  // list: 4, 1, rest
    __mmFree(&m, p[3]);  // 3 absorbs 4, takes its place: 3, 1, rest
    FreeList f = freeList(m);
    CHECK_EQ(f.length, 3);
    CHECK_EQ(f.at[0], chunkOf(p[3]));
    CHECK_EQ(f.at[1], chunkOf(p[1]));
    CHECK_EQ(chunkOf(p[3])->chunksize, 160u);
    __mmFree(&m, p[2]);  // 1 absorbs 2 and 3 (3 leaves the list): 1, rest
    f = freeList(m);
    CHECK_EQ(f.length, 2);
    CHECK_EQ(f.at[0], chunkOf(p[1]));
    CHECK_EQ(chunkOf(p[1])->chunksize, 320u);
    CHECK_EQ(chunkOf(p[1])->anext, chunkOf(p[5]));
    CHECK_EQ(chunkOf(p[5])->aprev, chunkOf(p[1]));
}

void testMostRecentFirst()
{
    // X and Y each between chunks in use: a request that fits both takes Y,
    // the one freed last, whatever the sizes.
    mmControl m = freshHeap();
    void *x = __mmAlloc(&m, 200, 0);
    void *keep1 = __mmAlloc(&m, 0, 0);
    void *y = __mmAlloc(&m, 100, 0);
    void *keep2 = __mmAlloc(&m, 0, 0);
    __mmFree(&m, x);
    __mmFree(&m, y);
    CHECK_EQ(__mmAlloc(&m, 60, 0), y);
    CHECK_EQ(__mmAlloc(&m, 60, 0), x);  // split: its 80-byte tail stays free
    CHECK_EQ(m.freehead, reinterpret_cast<mmChunk *>(static_cast<char *>(x) - headerSize + 160));
    (void)keep1;
    (void)keep2;
}

void testReallocInPlace()
{
    mmControl m = freshHeap();
    void *a = __mmAlloc(&m, 300, 0);  // 400-byte chunk
    void *b = __mmAlloc(&m, 0, 0);
    mmChunk *ca = chunkOf(a);

    // Shrinking by less than 80 bytes only changes reqsize.
    CHECK_EQ(__mmRealloc(&m, a, 290), 0);
    CHECK_EQ(ca->chunksize, 400u);
    CHECK_EQ(ca->reqsize, 290u);

    // A released tail of 80 bytes or more, followed by a chunk in use, goes
    // to the head of the free list.
    mmChunk *rest = m.freehead;
    CHECK_EQ(__mmRealloc(&m, a, 100), 0);  // keeps 160, tail 240
    CHECK_EQ(ca->chunksize, 160u);
    mmChunk *tail = ca->anext;
    CHECK_EQ(tail->chunksize, 240u);
    CHECK_EQ(tail->inuse, 0u);
    CHECK_EQ(tail->blockfirst, 0u);
    CHECK_EQ(tail->anext, chunkOf(b));
    CHECK_EQ(m.freehead, tail);
    CHECK_EQ(tail->fnext, rest);

    // Growing into the free chunk behind keeps the address; with 80 or more
    // spare the rest stays a free chunk in the absorbed chunk's list place.
    CHECK_EQ(__mmRealloc(&m, a, 200), 0);  // needs 240 of 160 + 240
    CHECK_EQ(ca->chunksize, 240u);
    CHECK_EQ(ca->reqsize, 200u);
    mmChunk *rest2 = ca->anext;
    CHECK_EQ(rest2->chunksize, 160u);
    CHECK_EQ(m.freehead, rest2);
    CHECK_EQ(rest2->anext, chunkOf(b));
    CHECK_EQ(chunkOf(b)->aprev, rest2);

    // With fewer than 80 spare the whole following chunk is absorbed.
    CHECK_EQ(__mmRealloc(&m, a, 330), 0);  // needs 400 of 240 + 160
    CHECK_EQ(ca->chunksize, 400u);
    CHECK_EQ(ca->anext, chunkOf(b));
    CHECK_EQ(m.freehead, rest);

    // Growing past a chunk in use, or into too little, fails and changes nothing.
    CHECK_EQ(__mmRealloc(&m, a, 400), -1);
    CHECK_EQ(ca->chunksize, 400u);
    CHECK_EQ(ca->reqsize, 330u);
    CHECK_EQ(__mmRealloc(&m, nullptr, 10), -1);
    CHECK_EQ(__mmRealloc(&m, a, 0xFFFFFFF0u), -1);

    // A tail released in front of a free chunk absorbs it and takes its place.
    void *c = __mmAlloc(&m, 300, 0);  // 400 bytes right after b
    void *d = __mmAlloc(&m, 0, 0);
    __mmFree(&m, b);  // a's neighbour b is free now (80 bytes)
    mmChunk *cb = chunkOf(b);
    CHECK_EQ(m.freehead, cb);
    CHECK_EQ(__mmRealloc(&m, a, 0), 0);  // keeps 80, tail 320 absorbs b
    mmChunk *t = ca->anext;
    CHECK_EQ(t->chunksize, 400u);
    CHECK_EQ(t->anext, chunkOf(c));
    CHECK_EQ(m.freehead, t);
    (void)d;
}

void testFronts()
{
    // Each case starts from an empty manager, as the first allocation of a process does.
    const unsigned char *base = __poolPtr;

    __mmInit(&__memmgr);
    void *p = malloc(29999880);  // the whole 29,999,992-byte block, not split
    CHECK(p != nullptr);
    if (p) {
        CHECK_EQ(static_cast<unsigned char *>(p), base + 48);
        CHECK_EQ(chunkOf(p)->chunksize, 29999992u);
        CHECK(__memmgr.freehead == nullptr);
    }

    __mmInit(&__memmgr);
    CHECK(malloc(29999881) == nullptr);
    CHECK(__memmgr.allhead != nullptr);  // supplied, then too small

    __mmInit(&__memmgr);
    CHECK(malloc(30000000) == nullptr);  // needs 30,000,080
    CHECK(malloc(30000001) == nullptr);
    __mmInit(&__memmgr);
    CHECK(malloc(30000001) == nullptr);
    CHECK(__memmgr.allhead == nullptr);  // refused without touching the manager

    // User pointers: multiples of 16, 48 plus a multiple of 80 past the pool's start.
    __mmInit(&__memmgr);
    const unsigned sizes[] = {0, 1, 39, 41, 200, 1000, 12345};
    for (unsigned size : sizes) {
        unsigned char *q = static_cast<unsigned char *>(malloc(size));
        CHECK_EQ(reinterpret_cast<uintptr_t>(q) % 16, 0u);
        CHECK_EQ((q - base - 48) % 80, 0);
    }

    // malloc(0) is usable and distinct from every other live block.
    void *z1 = malloc(0), *z2 = malloc(0);
    CHECK(z1 && z2 && z1 != z2);
    CHECK_EQ(chunkOf(z1)->reqsize, 0u);
    memset(z1, 0x55, 40);
    CHECK_EQ(chunkOf(z2)->inuse, inUseMark);

    free(nullptr);
    CHECK(realloc(nullptr, 0) == nullptr);
    void *r = realloc(nullptr, 10);
    CHECK(r != nullptr);
    CHECK(realloc(r, 0) == nullptr);
    CHECK_EQ(chunkOf(r)->inuse, 0u);

    // free ignores a pointer whose preceding word exceeds the request limit.
    static uint32_t fake[12] = {};
    fake[10] = requestLimit + 1;
    free(&fake[11]);
}

void testCalloc()
{
    __mmInit(&__memmgr);
    CHECK(calloc(0x10000, 0x10000) == nullptr);
    CHECK(calloc(0x80000000u, 2) == nullptr);

    // Zeroes exactly count * size bytes of recycled memory.
    unsigned char *dirty = static_cast<unsigned char *>(malloc(100));
    memset(dirty, 0xAA, 100);
    free(dirty);
    unsigned char *z = static_cast<unsigned char *>(calloc(7, 9));
    CHECK_EQ(z, dirty);
    bool zero = true;
    for (int i = 0; i < 63; i++)
        zero = zero && z[i] == 0;
    CHECK(zero);
    CHECK_EQ(z[63], 0xAA);
    CHECK(calloc(0, 5) != nullptr);
}

void testReallocMoves()
{
    __mmInit(&__memmgr);
    unsigned char *a = static_cast<unsigned char *>(malloc(30));
    malloc(0);
    unsigned char *target = static_cast<unsigned char *>(malloc(500));
    malloc(0);
    memset(target, 0x77, 500);
    free(target);  // the head of the free list: where the moved block goes
    for (int i = 0; i < 30; i++)
        a[i] = static_cast<unsigned char>(i + 1);
    a[30] = 0xEE;  // beyond reqsize: must not be copied

    unsigned char *b = static_cast<unsigned char *>(realloc(a, 500));
    CHECK_EQ(b, target);
    CHECK_EQ(chunkOf(a)->inuse, 0u);
    bool same = true;
    for (int i = 0; i < 30; i++)
        same = same && b[i] == i + 1;
    CHECK(same);
    CHECK_EQ(b[30], 0x77);

    // Shrinking keeps the address and the contents.
    CHECK_EQ(static_cast<unsigned char *>(realloc(b, 20)), b);
    CHECK_EQ(b[19], 20);

    // When nothing is left, null, and the old block keeps its contents.
    unsigned char *c = static_cast<unsigned char *>(realloc(b, 29999900));
    CHECK(c == nullptr);
    CHECK_EQ(chunkOf(b)->inuse, inUseMark);
    CHECK_EQ(b[0], 1);
    CHECK_EQ(b[19], 20);
}

bool is(const char *a, const char *b)
{
    while (*a && *a == *b)
        a++, b++;
    return *a == *b;
}

// Ways of damaging the heap, each of which must end the program with status 1.
int damage(const char *how)
{
    __mmInit(&__memmgr);
    void *a = malloc(100);
    malloc(0);
    if (is(how, "double-free")) {
        free(a);
        free(a);
    } else if (is(how, "overwritten-header")) {
        static_cast<uint32_t *>(a)[-4] = 0;  // the in-use mark
        free(a);
    } else if (is(how, "foreign-pointer")) {
        free(static_cast<char *>(a) + 8);
    } else if (is(how, "realloc-freed")) {
        free(a);
        realloc(a, 500);
    } else if (is(how, "free-chunk-marked")) {
        free(a);
        chunkOf(a)->inuse = 1;
        malloc(100);
    } else if (is(how, "free-list-head")) {
        void *small = malloc(0);
        malloc(0);
        free(a);      // list: a, rest
        free(small);  // list: small, a, rest
        chunkOf(a)->fprev = nullptr;
        malloc(100);  // skips small, takes a: unlinked without being the head
    } else {
        return 2;
    }
    return 0;  // the damage went unnoticed
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        return damage(argv[1]);
    testSupply();
    testRounding();
    testSplitThreshold();
    testFreeOrder();
    testMergeKeepsPlace();
    testMostRecentFirst();
    testReallocInPlace();
    testFronts();
    testCalloc();
    testReallocMoves();
    return check::summary();
}
