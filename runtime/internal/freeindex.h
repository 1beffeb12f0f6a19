// The free-list index, while it is kept (each update does nothing else): a treap of mmNode in free-list order, each node
// knowing the largest chunk size under either child. The free list itself only
// ever gains chunks at its head, loses them anywhere, or has a chunk take
// another's place with another size, so the treap needs no order keys:
// insertion is always leftmost, and a place taken is a node moved or resized.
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

// The largest chunk size in n's subtree.
inline uint32_t largest(const mmNode *n) { return n ? max(n->size, max(n->leftMax, n->rightMax)) : 0; }

// The pointer that holds n: its parent's child link, or the root.
inline mmNode **holder(mmControl *m, mmNode *n)
{
    mmNode *p = n->parent;
    return !p ? &m->root : p->left == n ? &p->left : &p->right;
}

// Memory a node leaves; above the high-water mark it goes back to zero.
inline void vacate(mmControl *m, mmNode *n)
{
    if (reinterpret_cast<unsigned char *>(n + 1) > m->highwater)
        *n = {};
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

// The node of a chunk of `size` bytes ending at n+1, at the front of the order.
inline void indexPush(mmControl *m, mmNode *n, uint32_t size)
{
    if (!m->indexing)
        return;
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

inline void indexRemove(mmControl *m, mmNode *n)
{
    if (!m->indexing)
        return;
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
    vacate(m, n);
}

// The node's chunk has a new size; its end, and so the node, stayed.
inline void indexResize(mmControl *m, mmNode *n, uint32_t size)
{
    if (!m->indexing)
        return;
    n->size = size;
    pullUp(n);
}

// The node's chunk now ends elsewhere: the node moves to `to` and takes `size`.
inline void indexMove(mmControl *m, mmNode *from, mmNode *to, uint32_t size)
{
    if (!m->indexing)
        return;
    *holder(m, from) = to;
    *to = *from;
    if (to->left)
        to->left->parent = to;
    if (to->right)
        to->right->parent = to;
    vacate(m, from);
    indexResize(m, to, size);
}

// The first node in order whose chunk holds at least `need` bytes, or null.
inline mmNode *indexFirstFit(const mmControl *m, uint32_t need)
{
    mmNode *n = m->root;
    if (largest(n) < need)
        return nullptr;
    for (;;) {
        if (n->leftMax >= need)
            n = n->left;
        else if (n->size >= need)
            return n;
        else
            n = n->right;
    }
}

}  // namespace mm

#endif
