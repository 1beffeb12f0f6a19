// The memory manager: free-list order, splits, merges, in-place resizing,
// and the allocation fronts' limits. With an argument, the program damages
// the heap in the named way instead; the end-to-end tests expect status 1.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include "internal/pool.h"
#include "mem/freeindex.h"
#include "tests/runtime/check.h"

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

    // Exactly a granule spare is split off, not absorbed, and the 80-byte
    // rest takes the absorbed chunk's place behind the head.
    m = freshHeap();
    void *e = __mmAlloc(&m, 0, 0);    // 80
    void *f = __mmAlloc(&m, 200, 0);  // 240
    void *g = __mmAlloc(&m, 0, 0);
    void *h = __mmAlloc(&m, 0, 0);
    __mmAlloc(&m, 0, 0);
    mmChunk *tailOfHeap = m.freehead;
    __mmFree(&m, f);
    __mmFree(&m, h);  // list: h, f, the heap's tail
    CHECK_EQ(__mmRealloc(&m, e, 200), 0);  // needs 240 of 80 + 240
    mmChunk *ce = chunkOf(e), *split = ce->anext;
    CHECK_EQ(ce->chunksize, 240u);
    CHECK_EQ(split->chunksize, 80u);
    CHECK_EQ(split->inuse, 0u);
    CHECK_EQ(split->anext, chunkOf(g));
    FreeList list = freeList(m);
    CHECK_EQ(list.length, 3);
    CHECK_EQ(list.at[0], chunkOf(h));
    CHECK_EQ(list.at[1], split);
    CHECK_EQ(list.at[2], tailOfHeap);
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

    // Failures leave errno as it was.
    errno = 0;
    CHECK(malloc(30000001) == nullptr);
    CHECK(calloc(0x10000, 0x10000) == nullptr);
    CHECK(realloc(z1, 0xFFFFFFF0u) == nullptr);
    CHECK_EQ(errno, 0);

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

// The rules of the manager in their plainest form, a first-fit walk of the
// free list with no index, on a heap of its own: what the manager must match.
namespace plain {

struct Heap {
    mmChunk *allhead, *freehead;
};

mmChunk *at(mmChunk *c, uint32_t offset) { return reinterpret_cast<mmChunk *>(reinterpret_cast<char *>(c) + offset); }

void push(Heap &h, mmChunk *c)
{
    c->fprev = nullptr;
    c->fnext = h.freehead;
    if (h.freehead)
        h.freehead->fprev = c;
    h.freehead = c;
}

void unlink(Heap &h, mmChunk *c)
{
    (c->fprev ? c->fprev->fnext : h.freehead) = c->fnext;
    if (c->fnext)
        c->fnext->fprev = c->fprev;
    c->fnext = c->fprev = nullptr;
}

void replace(Heap &h, mmChunk *from, mmChunk *to)
{
    to->fnext = from->fnext;
    to->fprev = from->fprev;
    (to->fprev ? to->fprev->fnext : h.freehead) = to;
    if (to->fnext)
        to->fnext->fprev = to;
    from->fnext = from->fprev = nullptr;
}

// A free chunk of `size` at `offset` into c, linked after it by address.
mmChunk *split(mmChunk *c, uint32_t offset, uint32_t size)
{
    mmChunk *t = at(c, offset);
    t->blockfirst = 0;
    t->chunksize = size;
    t->inuse = 0;
    t->aprev = c;
    t->anext = c->anext;
    if (t->anext)
        t->anext->aprev = t;
    c->anext = t;
    c->chunksize = offset;
    return t;
}

void absorb(mmChunk *c, mmChunk *next)
{
    c->chunksize += next->chunksize;
    c->anext = next->anext;
    if (c->anext)
        c->anext->aprev = c;
}

bool absorbable(const mmChunk *c) { return c && c->inuse == 0 && !c->blockfirst; }

// The chunk size for a request; 0 when it does not fit 32 bits.
uint32_t need(uint32_t size)
{
    uint64_t n = (uint64_t(size) + headerSize + granule - 1) / granule * granule;
    return n > UINT32_MAX ? 0 : static_cast<uint32_t>(n);
}

void supply(Heap &h, unsigned char *start, uint32_t length)
{
    mmChunk *c = reinterpret_cast<mmChunk *>(start);
    *c = {};
    c->blockfirst = 1;
    c->chunksize = length;
    h.allhead = c;
    push(h, c);
}

void *alloc(Heap &h, uint32_t size)
{
    uint32_t n = need(size);
    mmChunk *c = n ? h.freehead : nullptr;
    while (c && c->chunksize < n)
        c = c->fnext;
    if (!c)
        return nullptr;
    if (c->chunksize - n >= granule)
        replace(h, c, split(c, n, c->chunksize - n));
    else
        unlink(h, c);
    c->inuse = inUseMark;
    c->reqsize = size;
    return c + 1;
}

void release(Heap &h, void *p)
{
    mmChunk *c = chunkOf(p), *next = c->anext, *prev = c->aprev;
    c->inuse = 0;
    bool backward = !c->blockfirst && prev && prev->inuse == 0;
    bool forward = absorbable(next);
    if (backward)
        absorb(prev, c);
    if (forward && backward) {
        unlink(h, next);
        absorb(prev, next);
    } else if (forward) {
        absorb(c, next);
        replace(h, next, c);
    } else if (!backward) {
        push(h, c);
    }
}

bool resize(Heap &h, void *p, uint32_t size)
{
    mmChunk *c = chunkOf(p);
    uint32_t n = need(size);
    if (!n)
        return false;
    if (c->chunksize < n) {
        mmChunk *next = c->anext;
        if (!absorbable(next) || c->chunksize + next->chunksize < n)
            return false;
        uint32_t total = c->chunksize + next->chunksize;
        if (total >= n + granule) {
            absorb(c, next);
            replace(h, next, split(c, n, total - n));
        } else {
            unlink(h, next);
            absorb(c, next);
        }
    } else if (c->chunksize - n >= granule) {
        mmChunk *tail = split(c, n, c->chunksize - n);
        mmChunk *after = tail->anext;
        if (absorbable(after)) {
            absorb(tail, after);
            replace(h, after, tail);
        } else {
            push(h, tail);
        }
    }
    c->reqsize = size;
    return true;
}

}  // namespace plain

// Checks the tree of `m` against its free list, less its chunks below a
// granule: the in-order sequence of the nodes, priorities never rising
// downwards, every node knowing its children's largest sizes.
bool treeAgrees(const mmControl &m)
{
    if (!m.tree)
        return m.root == nullptr && m.freecount < treeFrom;
    bool ok = true;
    uint32_t count = 0;
    mmChunk *c = m.freehead;
    auto nextIndexed = [&]() {
        while (c && !mm::indexed(c->chunksize))
            c = c->fnext, count++;
        mmChunk *here = c;
        if (c)
            c = c->fnext, count++;
        return here;
    };
    // In order, without a stack, by the parent links.
    mmNode *n = m.root, *from = nullptr;
    if (n && n->parent)
        return false;
    while (n) {
        if (from == n->parent && n->left) {
            from = n;
            n = n->left;
            continue;
        }
        if (from == n->parent || from == n->left) {
            mmChunk *f = nextIndexed();
            ok = ok && f && mm::chunkOf(n) == f && n->size == f->chunksize && mm::nodeOf(f) == n;
            mmNode *l = n->left, *r = n->right;
            ok = ok && (!l || (l->parent == n && l->priority <= n->priority));
            ok = ok && (!r || (r->parent == n && r->priority <= n->priority));
            ok = ok && n->leftMax == mm::largest(l) && n->rightMax == mm::largest(r);
            if (r) {
                from = n;
                n = r;
                continue;
            }
        }
        from = n;
        n = n->parent;
    }
    return ok && !nextIndexed() && count == m.freecount && m.freecount >= treeUntil;
}

// A long random run of allocations, frees and resizes on the manager and on
// the plain walk, from twin heaps: every result and, after every step, the
// whole free list must be the same and the tree must agree with it; every
// 16 steps every chunk by address too. Sizes run to 9,000 bytes, many
// at a chunk boundary and a few so large that their rounding wraps. The
// number of live blocks swings between a few and many, so that the free
// list grows past the length from which the tree is kept and falls back.
alignas(16) unsigned char twinA[5 << 20], twinB[5 << 20];

void testTreeMatchesWalk()
{
    mmControl m{};
    __mmSupply(&m, twinA, sizeof twinA);
    plain::Heap h{};
    plain::supply(h, twinB, sizeof twinB);
    auto twin = [](void *p) { return p ? static_cast<void *>(twinB + (static_cast<unsigned char *>(p) - twinA)) : nullptr; };

    static void *live[3000];
    int count = 0;
    uint32_t x = 12345;
    auto rnd = [&x](uint32_t n) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        return x % n;
    };
    auto size = [&]() -> uint32_t {
        switch (rnd(8)) {
        case 0: return rnd(80) * granule - headerSize + rnd(3) - 1;  // at a chunk boundary
        case 1: return 1000 + rnd(8000);
        default: return rnd(600);
        }
    };
    bool same = true, treeOk = true;
    int treeSteps = 0;
    for (int step = 0; step < 120000 && same; step++) {
        // Allocations outnumber frees two to one below the target count,
        // and the other way round above it.
        int target = (step / 10000) % 2 ? 2600 : 40;
        int op = rnd(4);
        bool growing = count < target;
        if (count > 0 && (op == 0 || (op == 1 && !growing))) {
            int i = rnd(count);
            __mmFree(&m, live[i]);
            plain::release(h, twin(live[i]));
            live[i] = live[--count];
        } else if (count > 0 && op == 2) {
            int i = rnd(count);
            uint32_t s = size();
            bool inPlace = __mmRealloc(&m, live[i], s) == 0;
            same = inPlace == plain::resize(h, twin(live[i]), s);
            if (!inPlace && same) {
                void *p = __mmAlloc(&m, s, 0);
                same = twin(p) == plain::alloc(h, s);
                if (p) {
                    __mmFree(&m, live[i]);
                    plain::release(h, twin(live[i]));
                    live[i] = p;
                }
            }
        } else if (count < 3000) {
            uint32_t s = size();
            void *p = __mmAlloc(&m, s, 0);
            same = twin(p) == plain::alloc(h, s);
            if (p)
                live[count++] = p;
        }
        mmChunk *a = m.freehead, *b = h.freehead;
        while (same && a && twin(a) == b && a->chunksize == b->chunksize)
            a = a->fnext, b = b->fnext;
        same = same && !a && !b;
        treeOk = treeOk && treeAgrees(m);
        if (step % 16 == 0)
            for (a = m.allhead, b = h.allhead; same && a; a = a->anext, b = b->anext)
                same = twin(a) == b && a->chunksize == b->chunksize && a->inuse == b->inuse;
        treeSteps += m.tree;
    }
    CHECK(same);
    CHECK(treeOk);
    CHECK(treeSteps > 10000 && !m.tree);
}

// Bytes above the high-water mark stay as supplied, bar the tree node at the
// end of the free chunk that reaches past the mark, cleared when the tree is
// dropped.
alignas(16) unsigned char fresh[80 * 2600];

bool zeroFrom(const unsigned char *p, const unsigned char *end)
{
    while (p < end && *p == 0)
        p++;
    return p == end;
}

// A zero heap filled with 2400 of the smallest chunks, every other one then
// freed: a free list long enough for the tree.
void everyOtherFreed(mmControl &m, unsigned char *heap, size_t size, void *(&blocks)[2400])
{
    __mmSupply(&m, heap, size);
    for (auto &b : blocks)
        b = __mmAlloc(&m, 0, 0);
    for (int i = 0; i < 2400; i += 2)
        __mmFree(&m, blocks[i]);
    CHECK_EQ(m.tree, 1u);
}

void testTreeNodeAboveTheMark()
{
    mmControl m{};
    static void *blocks[2400];
    everyOtherFreed(m, fresh, sizeof fresh, blocks);
    unsigned char *end = fresh + sizeof fresh, *node = end - sizeof(mmNode);
    CHECK(m.highwater < node);
    CHECK(zeroFrom(m.highwater, node));
    CHECK(!zeroFrom(node, end));  // the tail's node

    // Each free merges three chunks into one, until the tree gives way.
    int i = 1;
    while (m.tree && i < 2400)
        __mmFree(&m, blocks[i]), i += 2;
    CHECK_EQ(m.tree, 0u);
    CHECK(zeroFrom(m.highwater, end));
}

// The same heap, with the last chunk, whose node lies above the mark, taken
// whole: above the mark from before, the block must be zero, as calloc
// relies on.
alignas(16) unsigned char freshToTake[sizeof fresh];

void testTreeNodeOfAChunkTakenWhole()
{
    mmControl m{};
    static void *blocks[2400];
    everyOtherFreed(m, freshToTake, sizeof freshToTake, blocks);
    unsigned char *end = freshToTake + sizeof freshToTake, *mark = m.highwater;
    uint32_t rest = static_cast<uint32_t>(end - mark) + headerSize;  // the last chunk, a granule multiple
    CHECK_EQ(rest % granule, 0u);
    unsigned char *whole = static_cast<unsigned char *>(__mmAlloc(&m, rest - headerSize, 0));
    CHECK(whole == mark);
    CHECK_EQ(m.tree, 1u);
    CHECK(zeroFrom(mark, end));
}

// The tree is built as the free list reaches treeFrom chunks and dropped as
// it falls below treeUntil: chunks of the smallest size, freed between
// blocks in use, then taken back one by one from the head of the list.
alignas(16) unsigned char thresholdHeap[granule * (2 * treeFrom + 2)];

void testTreeThresholds()
{
    mmControl m{};
    __mmSupply(&m, thresholdHeap, sizeof thresholdHeap);
    static void *blocks[2 * treeFrom];
    for (auto &b : blocks)
        b = __mmAlloc(&m, 0, 0);
    CHECK_EQ(m.freecount, 1u);  // the rest of the heap
    int i = 0;
    while (m.freecount < treeFrom - 1)
        __mmFree(&m, blocks[i]), i += 2;
    CHECK_EQ(m.tree, 0u);
    __mmFree(&m, blocks[i]);
    CHECK_EQ(m.freecount, treeFrom);
    CHECK_EQ(m.tree, 1u);
    while (m.freecount > treeUntil)
        __mmAlloc(&m, 0, 0);
    CHECK_EQ(m.tree, 1u);
    CHECK(treeAgrees(m));
    __mmAlloc(&m, 0, 0);
    CHECK_EQ(m.freecount, treeUntil - 1);
    CHECK_EQ(m.tree, 0u);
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
    testTreeMatchesWalk();
    testTreeNodeAboveTheMark();
    testTreeNodeOfAChunkTakenWhole();
    testTreeThresholds();
    return check::summary();
}
