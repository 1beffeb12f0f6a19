// The a.out OMAGIC loader. The file is read strictly in order: header, text,
// data, text relocations, data relocations. Every size is checked before it
// is used, so that no image can write outside its load area.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include "aout.h"
#include "area.h"
#include "exeload.h"
#include "syscall.h"
#include "word.h"

namespace {

const char msgOpen[] = "Failed to open %s for loading\n";
const char msgZmagic[] = "a.out ZMAGIC is not supported\n";
const char msgNmagic[] = "a.out NMAGIC is not supported\n";
const char msgQmagic[] = "a.out QMAGIC is not supported\n";
const char msgNoArea[] = "Insufficient memory to load A.OUT program\n";
const char msgText[] = "Error occured while reading A.OUT text\n";
const char msgData[] = "Error occured while reading A.OUT data\n";
const char msgNoTable[] = "insufficient memory %lu\n";
const char msgTextRelocs[] = "Error occured while reading A.OUT text relocations\n";
const char msgDataRelocs[] = "Error occured while reading A.OUT data relocations\n";
const char msgTooLarge[] = "A.OUT program too large for its load area\n";
const char msgPartialRecord[] = "A.OUT relocation table has a partial record\n";
const char msgTextRelocOutside[] = "A.OUT text relocation outside the program image\n";
const char msgDataRelocOutside[] = "A.OUT data relocation outside the program image\n";
const char msgEntryOutside[] = "A.OUT entry point outside the program image\n";

constexpr uint32_t headerSize = sizeof(aout::Header);
constexpr uint32_t recordSize = sizeof(aout::Reloc);

enum Reader { loaded = 0, notAout = 1, failed = 2 };

// Reads one relocation table of `size` bytes and adds the load address to
// every word it names, `base` bytes into the image of `imageSize` bytes.
Reader relocate(FILE *f, unsigned char *area, uint32_t base, uint32_t size, uint64_t imageSize,
                const char *msgRead, const char *msgOutside)
{
    if (size == 0)
        return loaded;
    unsigned char *table = static_cast<unsigned char *>(malloc(size));
    if (!table) {
        printf(msgNoTable, static_cast<unsigned long>(size));
        return failed;
    }
    if (fread(table, size, 1, f) != 1) {
        printf(msgRead);
        free(table);
        return failed;
    }
    uint32_t loadAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(area));
    // Bytes from the segment's start to the image's end: 32 bits suffice, as
    // the image was checked to fit in its area.
    uint32_t room = static_cast<uint32_t>(imageSize - base);
    unsigned char *segment = area + base;
    for (uint32_t r = 0; r < size; r += recordSize) {
        const unsigned char *record = table + r;  // address, then information word
        if (word::loadUnaligned(record + 4) >> aout::relocKindShift != aout::relocWord)
            continue;
        uint32_t at = word::loadUnaligned(record);
        if (room < 4 || at > room - 4) {
            printf(msgOutside);
            free(table);
            return failed;
        }
        // Patched words need not be aligned.
        word::storeUnaligned(segment + at, word::loadUnaligned(segment + at) + loadAddress);
    }
    free(table);
    return loaded;
}

Reader load(GuestEntry *entry, FILE *f, unsigned char *area, const aout::Header &h)
{
    if (h.text != 0 && fread(area, h.text, 1, f) != 1) {
        printf(msgText);
        return failed;
    }
    if (h.data != 0 && fread(area + h.text, h.data, 1, f) != 1) {
        printf(msgData);
        return failed;
    }
    memset(area + h.text + h.data, 0, h.bss);

    uint64_t imageSize = uint64_t(h.text) + h.data + h.bss;
    if (relocate(f, area, 0, h.trsize, imageSize, msgTextRelocs, msgTextRelocOutside) != loaded ||
        relocate(f, area, h.text, h.drsize, imageSize, msgDataRelocs, msgDataRelocOutside) != loaded)
        return failed;

    // The area's memory may have held another program's code a moment ago.
    __flush_icache(area, static_cast<unsigned long>(imageSize));
    // An address sum, not pointer arithmetic: the entry field is the guest's
    // to choose and may lie outside the image.
    *entry = reinterpret_cast<GuestEntry>(reinterpret_cast<uintptr_t>(area) + h.entry);
    return loaded;
}

// fopen of a FIFO would wait until some writer opens it. Opened here without
// waiting, a file that cannot seek to its start (a FIFO, a terminal) is
// refused as the reader refuses such a stream: result 1, nothing printed.
bool unseekable(const char *name)
{
    int fd = __open(name, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return false;  // fopen fails on it and says so
    long r = __seek(fd, 0, SEEK_SET);
    __close(fd);
    return r < 0;
}

}  // namespace

int exeloadLoadAout(GuestEntry *entry, FILE *f, void **areaVar, aout::Header *header)
{
    // Both targets are little-endian, as the file is.
    aout::Header h;
    if (fseek(f, 0, SEEK_SET) != 0 || fread(&h, headerSize, 1, f) != 1)
        return notAout;
    switch (static_cast<uint16_t>(h.info)) {
    case aout::zmagic: printf(msgZmagic); return failed;
    case aout::nmagic: printf(msgNmagic); return failed;
    case aout::qmagic: printf(msgQmagic); return failed;
    case aout::omagic: break;
    default: return notAout;
    }

    uint64_t imageSize = uint64_t(h.text) + h.data + h.bss;
    uint64_t capacity = *areaVar ? programAreaSize : UINT32_MAX;
    if (imageSize > capacity) {
        printf(msgTooLarge);
        return failed;
    }
    if (h.trsize % recordSize != 0 || h.drsize % recordSize != 0) {
        printf(msgPartialRecord);
        return failed;
    }
    // The guest would start in memory that is not its own.
    if (h.entry >= imageSize) {
        printf(msgEntryOutside);
        return failed;
    }

    unsigned char *area = static_cast<unsigned char *>(*areaVar);
    bool ours = !area;
    if (ours && !(area = static_cast<unsigned char *>(malloc(static_cast<size_t>(imageSize))))) {
        printf(msgNoArea);
        return failed;
    }
    if (load(entry, f, area, h) != loaded) {
        if (ours)
            free(area);
        return failed;
    }
    if (ours)
        *areaVar = area;
    if (header)
        *header = h;
    return loaded;
}

int exeloadDoload(GuestEntry *entry, const char *name, void **area, aout::Header *header)
{
    if (unseekable(name))
        return 1;
    FILE *f = fopen(name, "rb");
    if (!f) {
        printf(msgOpen, name);
        return 1;
    }
    int r = exeloadLoadAout(entry, f, area, header);
    fclose(f);
    return r == loaded ? 0 : 1;
}
