// The a.out OMAGIC loader. The file is read strictly in order: header, text,
// data, text relocations, data relocations. Every size is checked before it
// is used, so that no image can write outside its load area. A failure is
// handed back as a value: the loader writes no text.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include "internal/word.h"
#include "loader/aout.h"
#include "loader/area.h"
#include "loader/exeload.h"
#include "sys/syscall.h"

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
// refused, as loadStream refuses such a stream.
bool unseekable(const char *name)
{
    int fd = __open(name, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return false;  // fopen fails on it too, with the reason
    long r = __seek(fd, 0, SEEK_SET);
    __close(fd);
    return r < 0;
}

}  // namespace

exeload::Outcome exeload::loadStream(GuestEntry *entry, FILE *f, void **areaVar, aout::Header *header)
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

exeload::Outcome exeload::loadFile(GuestEntry *entry, const char *name, void **area, aout::Header *header)
{
    if (unseekable(name))
        return {Failure::unseekable};
    FILE *f = fopen(name, "rb");
    if (!f)
        return {.failure = Failure::notOpened, .error = errno};
    Outcome r = loadStream(entry, f, area, header);
    fclose(f);
    return r;
}
