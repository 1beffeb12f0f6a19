// The memory manager: first-fit chunks carved from supplied blocks, with an
// address-ordered list of all chunks, a free list in reuse order, and an
// index over the free list that finds the first chunk that fits.
#ifndef _TOSK_MM_H
#define _TOSK_MM_H

#include <stdint.h>

struct mmChunk {
    mmChunk *anext;       // next chunk by address; null at the last
    mmChunk *aprev;       // previous chunk by address; null at the first
    mmChunk *fnext;       // next free chunk; null at the last and while in use
    mmChunk *fprev;       // previous free chunk; null at the head and while in use
    uint32_t blockfirst;  // 1 if the chunk begins a supplied block
    uint32_t chunksize;   // bytes, header included
    uint32_t inuse;       // 0 free, mm::inUseMark in use
    int32_t owner;        // the tag a caller gives __mmAlloc (malloc: 0), kept with the block; never read
    uint32_t spare;       // never used: it keeps the header at ten words, so user areas stay 8-byte aligned
    uint32_t reqsize;     // bytes the caller asked for; the word before the user area
};
static_assert(sizeof(mmChunk) == 40, "chunk header is ten 32-bit words");

// A node of the free-list tree, in the last bytes of a free chunk of at
// least one granule: a split or a forward merge keeps the chunk's end, and so
// the node where it is. The nodes form a treap whose in-order sequence is the
// free list (less the chunks too small for any request); each knows the
// largest chunk size under either child, so that a search or an update
// touches only the nodes on its path.
struct mmNode {
    mmNode *left;
    mmNode *right;
    mmNode *parent;     // null at the root
    uint32_t size;      // the chunk's size: it begins this far before the node's end
    uint32_t leftMax;   // the largest size under left; 0 without one
    uint32_t rightMax;  // the largest size under right; 0 without one
    uint32_t priority;  // never below a child's
};

struct mmControl {
    mmChunk *allhead;   // lowest chunk of the address list
    mmChunk *freehead;  // head of the free list
    // End of the highest byte that the manager has ever handed out or written
    // a header into; never lowered, not even by __mmInit. Memory of a block
    // above it is still as it was supplied, bar the tree node at the end of
    // the free chunk that reaches past it, which is cleared when it leaves:
    // calloc relies on that for the pool, which starts zero-filled.
    unsigned char *highwater;
    uint32_t freecount;  // chunks on the free list
    uint32_t tree;       // 1 while the free list is indexed by the tree
    mmNode *root;        // of the tree; null when no indexed chunk is free
    uint32_t seed;       // of the tree's priorities
    // The hull of the supplied blocks: a tree node is followed only inside it.
    unsigned char *low, *high;
};

namespace mm {
constexpr uint32_t headerSize = sizeof(mmChunk);
constexpr uint32_t granule = 80;  // chunk granule, minimum chunk and split threshold
constexpr uint32_t inUseMark = 0x5A5A;
// The heap's length by default, and its least (__heapSize): the one block's
// length, and the most malloc takes a request for.
constexpr uint32_t requestLimit = 30000000;
// The block begins this far into the executable region (and __mmSupply
// aligns it up to 8).
constexpr uint32_t blockOffset = 4;
constexpr int damageStatus = 1;
// Ends the program as heap damage does: exit(damageStatus), no message.
[[noreturn]] void damaged();
static_assert(headerSize % 8 == 0 && granule % 8 == 0, "chunks and user areas stay 8-byte aligned");
// A chunk carved a granule or more past another's start leaves that one's
// header whole, as realloc's grow-and-split path needs while it still reads
// the absorbed chunk's links.
static_assert(granule >= headerSize, "a granule holds a header");
// The free list is indexed by a tree from when it reaches treeFrom chunks
// until it falls below treeUntil: a shorter list is quicker walked than a
// tree is kept.
constexpr uint32_t treeFrom = 1024, treeUntil = 512;
static_assert(sizeof(mmNode) <= granule - headerSize, "an index node fits in the smallest chunk's user area");
}

extern "C" {
extern mmControl __memmgr;

// Set-up and tear-down hooks, empty while the only block is the static pool:
// they keep the places where start-up and termination would prepare and
// release a manager's memory.
void __mmDef(mmControl *m);
void __mmInit(mmControl *m);
void __mmTerm(mmControl *m);
void __mmSupply(mmControl *m, void *start, uint32_t length);

// The heap's length: the one block's, and the most malloc takes a request
// for and free believes a chunk holds. mm::requestLimit unless __heapSize
// set another.
extern uint32_t __heapLength;

// Sizes the heap, before the first allocation: from mm::requestLimit up, in
// the pool while it holds the block and otherwise in a mapping of its own.
// Returns 0, or a negated error number: -EINVAL below the least or once the
// heap is in use, -ENOMEM for a region past 32 bits, and the kernel's for a
// mapping it refused.
int __heapSize(uint32_t length);
void *__mmAlloc(mmControl *m, uint32_t size, int32_t owner);
void __mmFree(mmControl *m, void *ptr);
int __mmRealloc(mmControl *m, void *ptr, uint32_t size);
}

#endif
