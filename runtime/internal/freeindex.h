// The free-list index, kept while the free list is long: a tree that answers
// "the first chunk in free-list order that holds n bytes" in logarithmic
// time. The free list only ever gains chunks at its head, loses them
// anywhere, or has a chunk take another's place with another size; so the
// tree, a treap in list order, needs no order keys: it inserts leftmost, and
// a place taken is a node resized, or moved when the chunk's end moves.
#ifndef _TOSK_FREEINDEX_H
#define _TOSK_FREEINDEX_H

#include "mm.h"

namespace mm {

inline mmNode *nodeOf(mmChunk *c)
{
    return reinterpret_cast<mmNode *>(reinterpret_cast<char *>(c) + c->chunksize) - 1;
}

inline mmChunk *chunkOf(mmNode *n)
{
    return reinterpret_cast<mmChunk *>(reinterpret_cast<char *>(n + 1) - n->size);
}

// Chunks below one granule (only ever a block that small) fit no request.
inline bool indexed(uint32_t size) { return size >= granule; }

inline uint32_t max(uint32_t a, uint32_t b) { return a > b ? a : b; }

// Memory a node leaves; above the high-water mark it goes back to zero.
inline void vacate(mmControl *m, mmNode *n)
{
    if (reinterpret_cast<unsigned char *>(n + 1) > m->highwater)
        *n = {};
}

// ---- the tree ---------------------------------------------------------------

// The largest chunk size in n's subtree.
inline uint32_t largest(const mmNode *n) { return n ? max(n->size, max(n->leftMax, n->rightMax)) : 0; }

// The pointer that holds n: its parent's child link, or the root.
inline mmNode **holder(mmControl *m, mmNode *n)
{
    mmNode *p = n->parent;
    return !p ? &m->root : p->left == n ? &p->left : &p->right;
}

// Carries n's largest size up into its ancestors, until one already has it.
inline void pullUp(mmNode *n)
{
    for (mmNode *p; (p = n->parent); n = p) {
        uint32_t &slot = p->left == n ? p->leftMax : p->rightMax;
        uint32_t v = largest(n);
        if (slot == v)
            break;
        slot = v;
    }
}

[[gnu::noinline]] inline void treePush(mmControl *m, mmNode *n, uint32_t size)
{
    m->seed = m->seed * 1664525u + 1013904223u;
    n->priority = m->seed;
    n->size = size;
    n->left = nullptr;
    n->leftMax = 0;
    // Down the left spine to the first node of lower priority: all of its
    // subtree follows n in the order.
    mmNode *parent = nullptr, **link = &m->root;
    while (*link && (*link)->priority >= n->priority) {
        parent = *link;
        link = &parent->left;
    }
    n->right = *link;
    n->rightMax = largest(n->right);
    if (n->right)
        n->right->parent = n;
    n->parent = parent;
    *link = n;
    pullUp(n);
}

[[gnu::noinline]] inline void treeRemove(mmControl *m, mmNode *n)
{
    // Join the two subtrees in place of n: along the right spine of the left
    // one and the left spine of the right one, higher priority on top.
    mmNode *above = n->parent, *parent = above, **first = holder(m, n), **link = first;
    mmNode *a = n->left, *b = n->right;
    while (a && b) {
        if (a->priority > b->priority) {
            *link = a;
            a->parent = parent;
            parent = a;
            link = &a->right;
            a = a->right;
        } else {
            *link = b;
            b->parent = parent;
            parent = b;
            link = &b->left;
            b = b->left;
        }
    }
    mmNode *rest = a ? a : b;
    *link = rest;
    if (rest)
        rest->parent = parent;
    for (mmNode *p = parent; p != above; p = p->parent) {
        p->leftMax = largest(p->left);
        p->rightMax = largest(p->right);
    }
    if (above) {
        (first == &above->left ? above->leftMax : above->rightMax) = largest(*first);
        pullUp(above);
    }
}

// The node's place, with its subtrees, goes to `to`.
[[gnu::noinline]] inline void treeMove(mmControl *m, mmNode *from, mmNode *to)
{
    *holder(m, from) = to;
    *to = *from;
    if (to->left)
        to->left->parent = to;
    if (to->right)
        to->right->parent = to;
}

[[gnu::noinline]] inline mmChunk *treeFirstFit(const mmControl *m, uint32_t need)
{
    mmNode *n = m->root;
    if (largest(n) < need)
        return nullptr;
    for (;;) {
        if (n->leftMax >= need)
            n = n->left;
        else if (n->size >= need)
            return chunkOf(n);
        else
            n = n->right;
    }
}

// ---- what the manager calls ------------------------------------------------

// c has just been pushed at the head of the free list.
[[gnu::always_inline]] inline void indexPush(mmControl *m, mmChunk *c)
{
    if (m->tree && indexed(c->chunksize))
        treePush(m, nodeOf(c), c->chunksize);
}

// c, of its size still, has just left the free list.
[[gnu::always_inline]] inline void indexRemove(mmControl *m, mmChunk *c)
{
    if (m->tree) {
        mmNode *n = nodeOf(c);
        treeRemove(m, n);
        vacate(m, n);
    }
}

// c took the place of the chunk whose node is n and ends where it ended.
[[gnu::always_inline]] inline void indexKeep(mmControl *m, mmNode *n, mmChunk *c)
{
    if (m->tree) {
        n->size = c->chunksize;
        pullUp(n);
    }
}

// The node n goes with its place to c, whose end moved.
[[gnu::always_inline]] inline void indexMove(mmControl *m, mmNode *n, mmChunk *c)
{
    if (m->tree) {
        mmNode *to = nodeOf(c);
        treeMove(m, n, to);
        vacate(m, n);
        indexKeep(m, to, c);
    }
}

[[gnu::noinline]] inline void indexSwitch(mmControl *m)
{
    if (!m->tree) {
        m->tree = 1;
        mmChunk *c = m->freehead;
        while (c->fnext)
            c = c->fnext;
        for (; c; c = c->fprev)
            indexPush(m, c);
    } else {
        for (mmChunk *c = m->freehead; c; c = c->fnext)
            if (indexed(c->chunksize))
                vacate(m, nodeOf(c));
        m->tree = 0;
        m->root = nullptr;
    }
}

// Builds or drops the tree when the free list has grown long or short; at
// the end of each operation, when the list is whole.
[[gnu::always_inline]] inline void indexSettle(mmControl *m)
{
    if (m->tree ? m->freecount < treeUntil : m->freecount >= treeFrom)
        indexSwitch(m);
}

}  // namespace mm

#endif
