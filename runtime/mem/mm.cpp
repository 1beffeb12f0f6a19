// Chunk operations of the memory manager. Heap damage ends the program
// through exit(1) with no message.
#include <stdlib.h>
#include "mem/freeindex.h"

using namespace mm;

extern "C" {
mmControl __memmgr;
}

void mm::damaged() { exit(damageStatus); }

namespace {

mmChunk *at(mmChunk *c, uint32_t offset)
{
    return reinterpret_cast<mmChunk *>(reinterpret_cast<char *>(c) + offset);
}

mmChunk *header(void *user) { return reinterpret_cast<mmChunk *>(static_cast<char *>(user) - headerSize); }

// Size + header rounded up to whole granules; false when that wraps.
bool rounded(uint32_t size, uint32_t &need)
{
    need = size + headerSize;
    if (need % granule != 0)
        need = need / granule * granule + granule;
    return need >= size;
}

// Records that the bytes below `end` have been handed out or written.
void touch(mmControl *m, void *end)
{
    unsigned char *e = static_cast<unsigned char *>(end);
    if (e > m->highwater)
        m->highwater = e;
}

bool absorbable(const mmChunk *c) { return c && c->inuse == 0 && !c->blockfirst; }

// Free list. A chunk without a predecessor must be the head: anything else
// means the links were overwritten. A push or an unlink updates the index;
// for a place taken, the caller tells the index (indexKeep, indexMove).
[[gnu::always_inline]] inline void checkHead(mmControl *m, mmChunk *c)
{
    if (!c->fprev && m->freehead != c)
        damaged();
}

[[gnu::always_inline]] inline void freePush(mmControl *m, mmChunk *c)
{
    c->fprev = nullptr;
    c->fnext = m->freehead;
    if (m->freehead)
        m->freehead->fprev = c;
    m->freehead = c;
    m->freecount++;
    indexPush(m, c);
}

[[gnu::always_inline]] inline void freeUnlink(mmControl *m, mmChunk *c)
{
    if (c->fprev)
        c->fprev->fnext = c->fnext;
    else
        m->freehead = c->fnext;
    if (c->fnext)
        c->fnext->fprev = c->fprev;
    m->freecount--;
    indexRemove(m, c);
}

// `to` takes the free-list place of `from`.
[[gnu::always_inline]] inline void freeReplace(mmControl *m, mmChunk *from, mmChunk *to)
{
    to->fnext = from->fnext;
    to->fprev = from->fprev;
    if (to->fnext)
        to->fnext->fprev = to;
    if (to->fprev)
        to->fprev->fnext = to;
    else
        m->freehead = to;
}

// First fit in free-list order: a walk of the list, or with the tree, of the
// list's first few chunks (one freed a moment ago often fits) and the tree
// past them.
constexpr int shortWalk = 4;

[[gnu::always_inline]] inline mmChunk *firstFit(mmControl *m, uint32_t need)
{
    mmChunk *c = m->freehead;
    if (!m->tree) {
        while (c && c->chunksize < need)
            c = c->fnext;
        return c;
    }
    for (int i = 0; c && i < shortWalk; i++, c = c->fnext)
        if (c->chunksize >= need)
            return c;
    return c ? treeFirstFit(m, need) : nullptr;
}

// Address list: `next` (a chunk or null) follows c.
void addrLink(mmChunk *c, mmChunk *next)
{
    c->anext = next;
    if (next)
        next->aprev = c;
}

void addrInsertAfter(mmChunk *c, mmChunk *n)
{
    addrLink(n, c->anext);
    addrLink(c, n);
}

void addrAbsorb(mmChunk *c, mmChunk *next)
{
    c->chunksize += next->chunksize;
    addrLink(c, next->anext);
}

// Free chunk c absorbs the free chunk after it (checked by the caller) and
// takes its free-list place; next's index node, already at c's new end,
// becomes c's.
[[gnu::always_inline]] inline void absorbNext(mmControl *m, mmChunk *c, mmChunk *next)
{
    mmNode *node = indexNode(m, next);
    addrAbsorb(c, next);
    freeReplace(m, next, c);
    next->fnext = next->fprev = nullptr;
    indexKeep(m, node, c);
}

// A free chunk of `size` bytes at `offset` into c, not beginning a block.
mmChunk *carve(mmControl *m, mmChunk *c, uint32_t offset, uint32_t size)
{
    mmChunk *t = at(c, offset);
    touch(m, t + 1);
    t->blockfirst = 0;
    t->chunksize = size;
    t->inuse = 0;
    return t;
}

}  // namespace

extern "C" {

void __mmDef(mmControl *) {}

void __mmInit(mmControl *m)
{
    m->allhead = nullptr;
    m->freehead = nullptr;
    m->freecount = 0;
    m->tree = 0;
    m->root = nullptr;
    m->low = m->high = nullptr;
}

void __mmTerm(mmControl *) {}

// Runs once, for the pool: cold, so that it stays off the manager's hot page.
[[gnu::cold]] void __mmSupply(mmControl *m, void *start, uint32_t length)
{
    uintptr_t addr = reinterpret_cast<uintptr_t>(start);
    if (addr % 8 != 0) {
        length -= 8 - addr % 8;
        addr += 8 - addr % 8;
    }
    length -= length % 8;

    mmChunk *c = reinterpret_cast<mmChunk *>(addr);
    mmChunk *prev = nullptr, *next = m->allhead;
    while (next && next <= c) {
        prev = next;
        next = next->anext;
    }
    addrLink(c, next);
    if (prev) {
        addrLink(prev, c);
    } else {
        c->aprev = nullptr;
        m->allhead = c;
    }

    unsigned char *end = reinterpret_cast<unsigned char *>(addr) + length;
    if (!m->low || reinterpret_cast<unsigned char *>(c) < m->low)
        m->low = reinterpret_cast<unsigned char *>(c);
    if (end > m->high)
        m->high = end;
    touch(m, c + 1);
    c->blockfirst = 1;
    c->chunksize = length;
    c->inuse = 0;
    freePush(m, c);
    indexSettle(m);
}

void *__mmAlloc(mmControl *m, uint32_t size, int32_t owner)
{
    uint32_t need;
    if (!rounded(size, need))
        return nullptr;

    mmChunk *c = firstFit(m, need);
    if (!c)
        return nullptr;
    if (c->inuse != 0)
        damaged();
    checkHead(m, c);

    if (c->chunksize - need >= granule) {
        mmNode *node = indexNode(m, c);  // the rest's, as it keeps the end
        mmChunk *rest = carve(m, c, need, c->chunksize - need);
        c->chunksize = need;
        addrInsertAfter(c, rest);
        freeReplace(m, c, rest);
        indexKeep(m, node, rest);
    } else {
        freeUnlink(m, c);
        indexSettle(m);
    }

    touch(m, at(c, c->chunksize));
    c->fnext = c->fprev = nullptr;
    c->inuse = inUseMark;
    c->owner = owner;
    c->reqsize = size;
    return c + 1;
}

void __mmFree(mmControl *m, void *ptr)
{
    mmChunk *c = header(ptr);
    if (c->inuse != inUseMark)
        damaged();
    c->inuse = 0;

    mmChunk *next = c->anext;
    mmChunk *prev = c->aprev;
    bool backward = !c->blockfirst && prev && prev->inuse == 0;
    bool forward = absorbable(next);
    if (forward)
        checkHead(m, next);

    if (backward) {
        // The previous chunk keeps its place and grows to end where c, or
        // the next chunk, ends: its node moves there.
        // The next chunk leaves the index while the previous one's header
        // still agrees with its node.
        mmNode *node = indexNode(m, prev);
        if (forward)
            freeUnlink(m, next);
        addrAbsorb(prev, c);
        c->fnext = c->fprev = nullptr;
        if (forward) {
            addrAbsorb(prev, next);
            next->fnext = next->fprev = nullptr;
        }
        indexMove(m, node, prev);
    } else if (forward) {
        absorbNext(m, c, next);
    } else {
        freePush(m, c);
    }
    indexSettle(m);
}

int __mmRealloc(mmControl *m, void *ptr, uint32_t size)
{
    uint32_t need;
    if (!ptr || !rounded(size, need))
        return -1;
    mmChunk *c = header(ptr);
    if (c->inuse != inUseMark)
        damaged();

    if (c->chunksize < need) {
        mmChunk *next = c->anext;
        if (!absorbable(next) || c->chunksize + next->chunksize < need)
            return -1;
        checkHead(m, next);
        mmNode *node = indexNode(m, next);
        uint32_t total = c->chunksize + next->chunksize;
        if (total >= need + granule) {
            // The rest takes the next chunk's place and keeps its end.
            mmChunk *rest = carve(m, c, need, total - need);
            freeReplace(m, next, rest);
            c->chunksize = need;
            addrLink(rest, next->anext);
            addrLink(c, rest);
            indexKeep(m, node, rest);
        } else {
            freeUnlink(m, next);
            addrAbsorb(c, next);
            touch(m, at(c, c->chunksize));
        }
    } else if (c->chunksize - need >= granule) {
        mmChunk *tail = carve(m, c, need, c->chunksize - need);
        c->chunksize = need;
        addrInsertAfter(c, tail);
        mmChunk *after = tail->anext;
        if (absorbable(after)) {
            checkHead(m, after);
            absorbNext(m, tail, after);
        } else {
            freePush(m, tail);
        }
    }

    indexSettle(m);
    c->reqsize = size;
    return 0;
}

}
