// Chunk operations of the memory manager. Heap damage ends the program
// through exit(1) with no message.
#include <stdlib.h>
#include "mm.h"

using namespace mm;

extern "C" {
mmControl __memmgr;
}

namespace {

[[noreturn]] void damaged() { exit(damageStatus); }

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
// means the links were overwritten.
void freePush(mmControl *m, mmChunk *c)
{
    c->fprev = nullptr;
    c->fnext = m->freehead;
    if (m->freehead)
        m->freehead->fprev = c;
    m->freehead = c;
}

void freeUnlink(mmControl *m, mmChunk *c)
{
    if (c->fprev)
        c->fprev->fnext = c->fnext;
    else if (m->freehead != c)
        damaged();
    else
        m->freehead = c->fnext;
    if (c->fnext)
        c->fnext->fprev = c->fprev;
}

// `to` takes the free-list place of `from`.
void freeReplace(mmControl *m, mmChunk *from, mmChunk *to)
{
    if (!from->fprev && m->freehead != from)
        damaged();
    to->fnext = from->fnext;
    to->fprev = from->fprev;
    if (to->fnext)
        to->fnext->fprev = to;
    if (to->fprev)
        to->fprev->fnext = to;
    else
        m->freehead = to;
}

// Address list.
void addrInsertAfter(mmChunk *c, mmChunk *n)
{
    n->aprev = c;
    n->anext = c->anext;
    if (c->anext)
        c->anext->aprev = n;
    c->anext = n;
}

void addrAbsorb(mmChunk *c, mmChunk *next)
{
    c->chunksize += next->chunksize;
    c->anext = next->anext;
    if (next->anext)
        next->anext->aprev = c;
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
}

void __mmTerm(mmControl *) {}

void __mmSupply(mmControl *m, void *start, uint32_t length)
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
    c->aprev = prev;
    c->anext = next;
    if (prev)
        prev->anext = c;
    else
        m->allhead = c;
    if (next)
        next->aprev = c;

    touch(m, c + 1);
    c->blockfirst = 1;
    c->chunksize = length;
    c->inuse = 0;
    freePush(m, c);
}

void *__mmAlloc(mmControl *m, uint32_t size, int32_t owner)
{
    uint32_t need;
    if (!rounded(size, need))
        return nullptr;

    mmChunk *c = m->freehead;
    while (c && c->chunksize < need)
        c = c->fnext;
    if (!c)
        return nullptr;
    if (c->inuse != 0)
        damaged();

    if (c->chunksize - need >= granule) {
        mmChunk *rest = carve(m, c, need, c->chunksize - need);
        c->chunksize = need;
        addrInsertAfter(c, rest);
        freeReplace(m, c, rest);
    } else {
        freeUnlink(m, c);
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

    if (backward) {
        addrAbsorb(prev, c);
        c->fnext = c->fprev = nullptr;
    }
    if (forward) {
        if (backward) {
            freeUnlink(m, next);
            addrAbsorb(prev, next);
        } else {
            addrAbsorb(c, next);
            freeReplace(m, next, c);
        }
        next->fnext = next->fprev = nullptr;
    }
    if (!backward && !forward)
        freePush(m, c);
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
        uint32_t total = c->chunksize + next->chunksize;
        if (total >= need + granule) {
            mmChunk *after = next->anext;
            mmChunk *rest = carve(m, c, need, total - need);
            freeReplace(m, next, rest);
            c->chunksize = need;
            c->anext = rest;
            rest->aprev = c;
            rest->anext = after;
            if (after)
                after->aprev = rest;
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
            addrAbsorb(tail, after);
            freeReplace(m, after, tail);
            after->fnext = after->fprev = nullptr;
        } else {
            freePush(m, tail);
        }
    }

    c->reqsize = size;
    return 0;
}

}
