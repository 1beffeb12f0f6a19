// The memory manager: first-fit chunks carved from supplied blocks, with an
// address-ordered list of all chunks and a free list in reuse order.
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
    int32_t owner;        // tag given to __mmAlloc; never read
    uint32_t spare;
    uint32_t reqsize;     // bytes the caller asked for; the word before the user area
};
static_assert(sizeof(mmChunk) == 40, "chunk header is ten 32-bit words");

struct mmControl {
    mmChunk *allhead;   // lowest chunk of the address list
    mmChunk *freehead;  // head of the free list
    // End of the highest byte that the manager has ever handed out or written
    // a header into; never lowered, not even by __mmInit. Memory of a block
    // above it is still as it was supplied: calloc relies on that for the
    // pool, which starts zero-filled.
    unsigned char *highwater;
};

namespace mm {
constexpr uint32_t headerSize = sizeof(mmChunk);
constexpr uint32_t granule = 80;  // chunk granule, minimum chunk and split threshold
constexpr uint32_t inUseMark = 0x5A5A;
constexpr uint32_t requestLimit = 30000000;  // largest malloc; also the one block's length
constexpr int damageStatus = 1;
}

extern "C" {
extern mmControl __memmgr;

void __mmDef(mmControl *m);
void __mmInit(mmControl *m);
void __mmTerm(mmControl *m);
void __mmSupply(mmControl *m, void *start, uint32_t length);
void *__mmAlloc(mmControl *m, uint32_t size, int32_t owner);
void __mmFree(mmControl *m, void *ptr);
int __mmRealloc(mmControl *m, void *ptr, uint32_t size);
}

#endif
