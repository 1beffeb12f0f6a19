// The free-list index, kept while the free list is long: a tree that answers
// "the first chunk in free-list order that holds n bytes" in logarithmic
// time. The free list only ever gains chunks at its head, loses them
// anywhere, or has a chunk take another's place with another size; so the
// tree, a treap in list order, needs no order keys: it inserts leftmost, and
// a place taken is a node resized, or moved when the chunk's end moves.
#ifndef _TOSK_FREEINDEX_H
#define _TOSK_FREEINDEX_H

#include "mem/mm.h"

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

// The nodes lie in the user areas of free chunks, where a program that writes
// into memory it has freed changes them. So the tree follows no link to a
// node it has not checked, and no walk takes more steps than there are free
// chunks; what fails a check is heap damage.

// n, when it lies where a node lies: at the end of a free chunk inside the
// blocks, whose header gives the size the node holds. Null stays null.
[[gnu::noinline]] inline mmNode *checked(const mmControl *m, mmNode *n)
{
    if (!n)
        return n;
    uintptr_t end = reinterpret_cast<uintptr_t>(n + 1);
    uintptr_t low = reinterpret_cast<uintptr_t>(m->low), high = reinterpret_cast<uintptr_t>(m->high);
    if (end % 8 != 0 || end > high || end < low + granule)
        damaged();
    uint32_t size = n->size;
    if (size < granule || size > end - low || size % 8 != 0)
        damaged();
    const mmChunk *c = chunkOf(n);
    if (c->inuse != 0 || c->chunksize != size)
        damaged();
    return n;
}

// The child `link` of the checked node n, checked and pointing back to n.
inline mmNode *child(const mmControl *m, mmNode *n, mmNode *link)
{
    mmNode *c = checked(m, link);
    if (c && c->parent != n)
        damaged();
    return c;
}

// Counts a step of a walk: more than one a free chunk means a cycle.
inline void step(const mmControl *m, uint32_t &steps)
{
    if (++steps > m->freecount)
        damaged();
}

// The largest chunk size in n's subtree.
inline uint32_t largest(const mmNode *n) { return n ? max(n->size, max(n->leftMax, n->rightMax)) : 0; }

// The pointer that holds the checked node n: its parent's child link, or the root.
inline mmNode **holder(mmControl *m, mmNode *n)
{
    mmNode *p = checked(m, n->parent);
    if (!p) {
        if (m->root != n)
            damaged();
        return &m->root;
    }
    if (p->left == n)
        return &p->left;
    if (p->right == n)
        return &p->right;
    damaged();
}

// Carries n's largest size up into its ancestors, until one already has it.
[[gnu::noinline]] inline void pullUp(mmControl *m, mmNode *n)
{
    uint32_t steps = 0;
    for (mmNode *p; (p = n->parent); n = p) {
        step(m, steps);
        mmNode **link = holder(m, n);
        uint32_t &slot = link == &p->left ? p->leftMax : p->rightMax;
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
    uint32_t steps = 0;
    while (mmNode *next = child(m, parent, *link)) {
        if (next->priority < n->priority)
            break;
        step(m, steps);
        parent = next;
        link = &parent->left;
    }
    n->right = *link;
    n->rightMax = largest(n->right);
    if (n->right)
        n->right->parent = n;
    n->parent = parent;
    *link = n;
    pullUp(m, n);
}

[[gnu::noinline]] inline void treeRemove(mmControl *m, mmNode *n)
{
    // Join the two subtrees in place of n: along the right spine of the left
    // one and the left spine of the right one, higher priority on top.
    mmNode **first = holder(m, n), **link = first;
    mmNode *above = n->parent, *parent = above;
    mmNode *a = child(m, n, n->left), *b = child(m, n, n->right);
    uint32_t steps = 0;
    while (a && b) {
        step(m, steps);
        if (a->priority > b->priority) {
            mmNode *next = child(m, a, a->right);
            child(m, a, a->left);
            *link = a;
            a->parent = parent;
            parent = a;
            link = &a->right;
            a = next;
        } else {
            mmNode *next = child(m, b, b->left);
            child(m, b, b->right);
            *link = b;
            b->parent = parent;
            parent = b;
            link = &b->left;
            b = next;
        }
    }
    mmNode *rest = a ? a : b;
    *link = rest;
    if (rest)
        rest->parent = parent;
    // Every node on the joined path had both its children checked.
    for (mmNode *p = parent; p != above; p = p->parent) {
        p->leftMax = largest(p->left);
        p->rightMax = largest(p->right);
    }
    if (above) {
        (first == &above->left ? above->leftMax : above->rightMax) = largest(*first);
        pullUp(m, above);
    }
}

// The node's place, with its subtrees, goes to `to`.
[[gnu::noinline]] inline void treeMove(mmControl *m, mmNode *from, mmNode *to)
{
    mmNode **link = holder(m, from);
    child(m, from, from->left);
    child(m, from, from->right);
    *link = to;
    *to = *from;
    if (to->left)
        to->left->parent = to;
    if (to->right)
        to->right->parent = to;
}

[[gnu::noinline]] inline mmChunk *treeFirstFit(const mmControl *m, uint32_t need)
{
    mmNode *n = child(m, nullptr, m->root);
    if (largest(n) < need)
        return nullptr;
    uint32_t steps = 0;
    for (;;) {
        step(m, steps);
        mmNode *next;
        if (n->leftMax >= need)
            next = child(m, n, n->left);
        else if (n->size >= need)
            return chunkOf(n);
        else
            next = child(m, n, n->right);
        if (!next)
            damaged();  // a subtree's size that no node has
        n = next;
    }
}

// ---- what the manager calls ------------------------------------------------

// The node of the free chunk c, checked while the tree is kept; taken before
// the chunk changes, and handed back to indexKeep or indexMove.
[[gnu::always_inline]] inline mmNode *indexNode(const mmControl *m, mmChunk *c)
{
    return m->tree ? checked(m, nodeOf(c)) : nullptr;
}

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
        mmNode *n = checked(m, nodeOf(c));
        treeRemove(m, n);
        vacate(m, n);
    }
}

// c took the place of the chunk whose node is n and ends where it ended.
[[gnu::always_inline]] inline void indexKeep(mmControl *m, mmNode *n, mmChunk *c)
{
    if (m->tree) {
        n->size = c->chunksize;
        pullUp(m, n);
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
    uint32_t steps = 0;
    if (!m->tree) {
        m->tree = 1;
        mmChunk *c = m->freehead;
        while (c->fnext)
            step(m, steps), c = c->fnext;
        for (steps = 0; c; c = c->fprev) {
            step(m, steps);
            indexPush(m, c);
        }
    } else {
        for (mmChunk *c = m->freehead; c; c = c->fnext) {
            step(m, steps);
            if (indexed(c->chunksize))
                vacate(m, nodeOf(c));
        }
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
