// Loads one a.out file with exeload::loadFile and reports what happened, a
// failure in tosk's words, for the loader's end-to-end tests:
//   loader_driver FILE caller|dirty|null
// "caller" loads into a cleared program area with guard bytes on both sides,
// "dirty" into one filled with a non-zero pattern; "null" lets the loader
// allocate the area. The report lists the result, the entry
// point and the image as offsets and bytes, whether the guards and the
// variables are intact, and whether the heap is as it was before.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "host/loadfailure.h"
#include "loader/area.h"
#include "loader/exeload.h"
#include "mem/mm.h"

namespace {

constexpr unsigned long guard = 4096;
constexpr unsigned char guardByte = 0xA5;
GuestEntry const untouched = reinterpret_cast<GuestEntry>(0x1234);

// Free bytes and free chunks: equal before and after when nothing leaked.
unsigned long heapState()
{
    unsigned long n = 0;
    for (mmChunk *c = __memmgr.freehead; c; c = c->fnext)
        n += c->chunksize + 1;
    return n;
}

// The load as tosk sees it: its message for a failure, and 0 or 1.
int load(GuestEntry *entry, const char *name, void **area)
{
    exeload::Outcome r = exeload::loadFile(entry, name, area);
    printLoadFailure(r, name);
    return r.failure == exeload::Failure::none ? 0 : 1;
}

void report(int result, GuestEntry entry, unsigned char *area, unsigned long imageSize)
{
    printf("result %d\n", result);
    if (entry == untouched) {
        printf("entry unchanged\n");
        return;
    }
    printf("entry +%ld\n", static_cast<long>(reinterpret_cast<unsigned char *>(entry) - area));
    printf("base %lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(area)));
    printf("image");
    for (unsigned long i = 0; i < imageSize; i++)
        printf(" %02x", area[i]);
    printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        printf("usage: loader_driver FILE caller|dirty|null [image-size]\n");
        return 2;
    }
    unsigned long imageSize = argc > 3 ? strtoul(argv[3], nullptr, 10) : 0;
    GuestEntry entry = untouched;

    bool dirty = !strcmp(argv[2], "dirty");
    if (dirty || !strcmp(argv[2], "caller")) {
        unsigned char *block = static_cast<unsigned char *>(malloc(programAreaSize + 2 * guard));
        memset(block, guardByte, programAreaSize + 2 * guard);
        void *area = block + guard;
        memset(area, dirty ? 0x5A : 0, programAreaSize);
        unsigned long heap = heapState();
        int r = load(&entry, argv[1], &area);
        report(r, entry, static_cast<unsigned char *>(area), imageSize);
        bool guardsOk = true;
        for (unsigned long i = 0; i < guard; i++)
            guardsOk = guardsOk && block[i] == guardByte && block[guard + programAreaSize + i] == guardByte;
        printf("guards %s\n", guardsOk ? "ok" : "damaged");
        printf("area %s\n", area == block + guard ? "same" : "changed");
        printf("heap %s\n", heapState() == heap ? "same" : "changed");
        return 0;
    }

    free(malloc(1));  // the heap's one supply, so that only the loader changes it
    void *area = nullptr;
    unsigned long heap = heapState();
    int r = load(&entry, argv[1], &area);
    report(r, entry, static_cast<unsigned char *>(area), area ? imageSize : 0);
    printf("area %s\n", area ? "allocated" : "null");
    if (area)
        free(area);
    printf("heap %s\n", heapState() == heap ? "same" : "changed");
    return 0;
}
