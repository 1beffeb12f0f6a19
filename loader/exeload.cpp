// The a.out OMAGIC loader. The file is read strictly in order: header, text,
// data, text relocations, data relocations. Every size is checked before it
// is used, so that no image can write outside its load area. The loading
// itself names a failure; the host's two entry points print its messages.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include "loader/aout.h"
#include "loader/area.h"
#include "loader/exeload.h"
#include "sys/syscall.h"
#include "internal/word.h"

namespace {

using exeload::Failure;

constexpr uint32_t headerSize = sizeof(aout::Header);
// An area the loader allocates itself holds any image that fits the 32-bit
// address space; whether memory for it exists is malloc's answer.
constexpr uint64_t ownAreaCapacity = UINT32_MAX;
constexpr uint32_t recordSize = sizeof(aout::Reloc);

// Relocation records are read through the first `window` bytes of their
// table, so that the kernel supplies only those pages however long the table
// is. The table is still taken whole, so that a load fails for want of memory
// exactly where it always has.
constexpr uint32_t window = 64 * 1024;
static_assert(window % recordSize == 0, "records never straddle two reads");

// Adds `loadAddress` to every word that the `length` bytes of records name in
// `segment`, which has `room` bytes up to the image's end; false at the first
// record outside it, with the records before it applied.
bool patch(unsigned char *segment, uint32_t room, uint32_t loadAddress, const unsigned char *records,
           uint32_t length)
{
    uint32_t end = room < 4 ? 0 : room - 3;  // a word at `end` or past it would reach beyond
    for (const unsigned char *record = records; record < records + length; record += recordSize) {
        // An address, then an information word; the table is malloc's, so aligned.
        if (word::load(record + 4) >> aout::relocKindShift != aout::relocWord)
            continue;
        uint32_t at = word::load(record);
        if (at >= end)
            return false;
        // Patched words need not be aligned.
        word::storeUnaligned(segment + at, word::loadUnaligned(segment + at) + loadAddress);
    }
    return true;
}

// Reads one relocation table of `size` bytes and adds the load address to
// every word it names, `base` bytes into the image of `imageSize` bytes.
exeload::Outcome relocate(FILE *f, unsigned char *area, uint32_t base, uint32_t size, uint64_t imageSize,
                          Failure readFailure, Failure outside)
{
    if (size == 0)
        return {};
    unsigned char *table = static_cast<unsigned char *>(malloc(size));
    if (!table)
        return {Failure::noTable, size};
    uint32_t loadAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(area));
    // Bytes from the segment's start to the image's end: 32 bits suffice, as
    // the image was checked to fit in its area.
    uint32_t room = static_cast<uint32_t>(imageSize - base);
    bool inside = true;
    for (uint32_t done = 0; done < size;) {
        uint32_t length = size - done < window ? size - done : window;
        if (fread(table, length, 1, f) != 1) {
            free(table);
            return {readFailure};
        }
        done += length;
        // Past a record outside the image the rest is still read: a table
        // that is also cut short fails as a short read.
        inside = inside && patch(area + base, room, loadAddress, table, length);
    }
    free(table);
    if (!inside)
        return {outside};
    return {};
}

// Places text, data and zeroed bss in the area and relocates them.
exeload::Outcome place(GuestEntry *entry, FILE *f, unsigned char *area, const aout::Header &h)
{
    if (h.text != 0 && fread(area, h.text, 1, f) != 1)
        return {Failure::readText};
    if (h.data != 0 && fread(area + h.text, h.data, 1, f) != 1)
        return {Failure::readData};
    memset(area + h.text + h.data, 0, h.bss);

    uint64_t imageSize = uint64_t(h.text) + h.data + h.bss;
    exeload::Outcome r = relocate(f, area, 0, h.trsize, imageSize, Failure::readTextRelocs, Failure::textRelocOutside);
    if (r.failure == Failure::none)
        r = relocate(f, area, h.text, h.drsize, imageSize, Failure::readDataRelocs, Failure::dataRelocOutside);
    if (r.failure != Failure::none)
        return r;

    // The area's memory may have held another program's code a moment ago.
    __flush_icache(area, static_cast<unsigned long>(imageSize));
    // An address sum, not pointer arithmetic: the entry was checked to lie
    // inside the image, but the area is the caller's.
    *entry = reinterpret_cast<GuestEntry>(reinterpret_cast<uintptr_t>(area) + h.entry);
    return {};
}

// fopen of a FIFO would wait until some writer opens it. Opened here without
// waiting, a file that cannot seek to its start (a FIFO, a terminal) is
// refused as the reader refuses such a stream.
bool unseekable(const char *name)
{
    int fd = __open(name, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return false;  // fopen fails on it and says so
    long r = __seek(fd, 0, SEEK_SET);
    __close(fd);
    return r < 0;
}

// The host's messages for each failure, in the order of the reader's steps;
// null where the host prints nothing of the loader's.
struct Said {
    Failure failure;
    const char *text;
};
constexpr Said messages[] = {
    {Failure::notOpened, "Failed to open %s for loading\n"},
    {Failure::zmagic, "a.out ZMAGIC is not supported\n"},
    {Failure::nmagic, "a.out NMAGIC is not supported\n"},
    {Failure::qmagic, "a.out QMAGIC is not supported\n"},
    {Failure::tooLarge, "A.OUT program too large for its load area\n"},
    {Failure::partialRecord, "A.OUT relocation table has a partial record\n"},
    {Failure::entryOutside, "A.OUT entry point outside the program image\n"},
    {Failure::noArea, "Insufficient memory to load A.OUT program\n"},
    {Failure::readText, "Error occured while reading A.OUT text\n"},
    {Failure::readData, "Error occured while reading A.OUT data\n"},
    {Failure::noTable, "insufficient memory %lu\n"},
    {Failure::readTextRelocs, "Error occured while reading A.OUT text relocations\n"},
    {Failure::readDataRelocs, "Error occured while reading A.OUT data relocations\n"},
    {Failure::textRelocOutside, "A.OUT text relocation outside the program image\n"},
    {Failure::dataRelocOutside, "A.OUT data relocation outside the program image\n"},
};

// Prints the host's message for a failure; returns the reader's result.
int report(const exeload::Outcome &r, const char *name)
{
    if (r.failure == Failure::none)
        return 0;
    for (const Said &m : messages)
        if (m.failure == r.failure) {
            if (r.failure == Failure::notOpened)
                printf(m.text, name);
            else if (r.failure == Failure::noTable)
                printf(m.text, static_cast<unsigned long>(r.size));
            else
                printf(m.text);
            return 2;
        }
    return 1;  // not an OMAGIC image, or no file to seek in: nothing printed
}

}  // namespace

exeload::Outcome exeload::read(GuestEntry *entry, FILE *f, void **areaVar, aout::Header *header)
{
    // Both targets are little-endian, as the file is.
    aout::Header h;
    if (fseek(f, 0, SEEK_SET) != 0 || fread(&h, headerSize, 1, f) != 1)
        return {Failure::notAout};
    switch (static_cast<uint16_t>(h.info)) {
    case aout::zmagic: return {Failure::zmagic};
    case aout::nmagic: return {Failure::nmagic};
    case aout::qmagic: return {Failure::qmagic};
    case aout::omagic: break;
    default: return {Failure::notAout};
    }

    uint64_t imageSize = uint64_t(h.text) + h.data + h.bss;
    if (imageSize > (*areaVar ? programAreaSize : ownAreaCapacity))
        return {Failure::tooLarge};
    if (h.trsize % recordSize != 0 || h.drsize % recordSize != 0)
        return {Failure::partialRecord};
    // The guest would start in memory that is not its own.
    if (h.entry >= imageSize)
        return {Failure::entryOutside};

    unsigned char *area = static_cast<unsigned char *>(*areaVar);
    bool ours = !area;
    if (ours && !(area = static_cast<unsigned char *>(malloc(static_cast<size_t>(imageSize)))))
        return {Failure::noArea};
    Outcome r = place(entry, f, area, h);
    if (r.failure != Failure::none) {
        if (ours)
            free(area);
        return r;
    }
    if (ours)
        *areaVar = area;
    if (header)
        *header = h;
    return {};
}

exeload::Outcome exeload::load(GuestEntry *entry, const char *name, void **area, aout::Header *header)
{
    if (unseekable(name))
        return {Failure::unseekable};
    FILE *f = fopen(name, "rb");
    if (!f)
        return {Failure::notOpened};
    Outcome r = read(entry, f, area, header);
    fclose(f);
    return r;
}

int exeloadLoadAout(GuestEntry *entry, FILE *f, void **area, aout::Header *header)
{
    return report(exeload::read(entry, f, area, header), nullptr);
}

int exeloadDoload(GuestEntry *entry, const char *name, void **area, aout::Header *header)
{
    return report(exeload::load(entry, name, area, header), name) == 0 ? 0 : 1;
}
