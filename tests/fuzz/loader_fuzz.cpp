// Fuzzes the a.out loader: every input is the contents of a program file.
//
// The loader runs with the run-time library it has in the host (streams,
// printf, the memory manager), compiled for i386 with the prefix tosk_ on
// every symbol (mk/fuzz.mk); this file stands in for the kernel at the one
// system-call entry, __syscall, serving the program file from memory and
// catching what is written to standard output.
//
// Each input is loaded three ways, and each time the outcome and the image
// are compared with a model of the loader's checks, nothing may have been
// written to standard output or error (the loader writes no text), and
// nothing outside the load area may have changed:
//   area   into a program area of 5,000,000 bytes between inaccessible
//          pages, as the host loads it;
//   own    into an area the loader allocates, from a file that arrives in
//          small reads;
//   pipe   from a file that cannot seek, like a FIFO: by its name, and
//          from an open stream.
// After each run every stream is closed and the heap holds exactly the free
// chunks it held before; a missing file is tried once at start. Any
// disagreement aborts, which libFuzzer reports as a crash.
#include <errno.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <string>
#include <vector>

#include "internal/userfiles.h"
#include "loader/aout.h"
#include "loader/area.h"
#include "loader/exeload.h"
#include "mem/mm.h"
#include "sys/syscall.h"

static_assert(sizeof(void *) == 4, "the loader and its memory manager are 32-bit code");

typedef struct Stream FILE_;  // the run-time library's FILE, opaque here

// The run-time library under the loader, by its prefixed names.
extern "C" {
extern mmControl toskMemmgr asm("tosk___memmgr");
extern unsigned char *toskPoolPtr asm("tosk___poolPtr");
extern unsigned char toskPoolArray[] asm("tosk___poolArray");
extern FILE_ *toskUserFiles[] asm("tosk___userFiles");
void toskStdioInit() asm("tosk___stdioInit");
void *toskMalloc(size_t) asm("tosk_malloc");
void toskFree(void *) asm("tosk_free");
FILE_ *toskFopen(const char *, const char *) asm("tosk_fopen");
int toskFclose(FILE_ *) asm("tosk_fclose");
}

// The loader's two functions, by their mangled names: the stream's type
// there is the run-time library's.
exeload::Outcome toskLoadFile(GuestEntry *, const char *, void **, aout::Header *)
    asm("tosk__ZN7exeload8loadFileEPPFiPvEPKcPS0_PN4aout6HeaderE");
exeload::Outcome toskLoadStream(GuestEntry *, FILE_ *, void **, aout::Header *)
    asm("tosk__ZN7exeload10loadStreamEPPFiPvEP13__tosk_streamPS0_PN4aout6HeaderE");

namespace {

using stream::userSlots;
using aout::Header;
using exeload::Failure;
constexpr uint32_t requestLimit = mm::requestLimit;
const char programName[] = "prog.exe";

[[noreturn]] void fail(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    fprintf(stderr, "loader fuzz: ");
    vfprintf(stderr, fmt, ap);
    fprintf(stderr, "\n");
    va_end(ap);
    abort();
}

// ---- the kernel, as far as the loader and its streams reach it ----------

struct Kernel {
    const uint8_t *file = nullptr;
    size_t size = 0;
    bool seekable = true;
    size_t chunk = SIZE_MAX;  // most bytes one read delivers
    struct Fd { bool open; size_t pos; } fds[8] = {};
    std::string out;          // what reached descriptors 1 and 2
} kernel;

constexpr int firstFd = 3;

void serve(const uint8_t *file, size_t size, bool seekable, size_t chunk)
{
    kernel = Kernel{};
    kernel.file = file;
    kernel.size = size;
    kernel.seekable = seekable;
    kernel.chunk = chunk;
}

Kernel::Fd &descriptor(long fd)
{
    if (fd < firstFd || fd >= firstFd + 8 || !kernel.fds[fd - firstFd].open)
        fail("system call on descriptor %ld, which is not open", fd);
    return kernel.fds[fd - firstFd];
}

long sysOpen(const char *name, long flags)
{
    if (strcmp(name, programName) != 0)
        return -ENOENT;
    if ((flags & 3) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_APPEND)))
        fail("the program file was opened with flags %#lo", flags);
    for (int i = 0; i < 8; i++)
        if (!kernel.fds[i].open) {
            kernel.fds[i] = {true, 0};
            return firstFd + i;
        }
    fail("the program file was opened eight times at once");
}

long sysRead(long fd, uint8_t *buf, size_t n)
{
    if (fd == 0)
        return 0;
    Kernel::Fd &d = descriptor(fd);
    size_t k = d.pos < kernel.size ? kernel.size - d.pos : 0;
    k = k < n ? k : n;
    k = k < kernel.chunk ? k : kernel.chunk;
    memcpy(buf, kernel.file + d.pos, k);
    d.pos += k;
    return static_cast<long>(k);
}

long sysSeek(long fd, long offset, long origin)
{
    Kernel::Fd &d = descriptor(fd);
    if (!kernel.seekable)
        return -ESPIPE;
    int64_t from = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? d.pos : kernel.size;
    if (origin > SEEK_END || from + offset < 0)
        return -EINVAL;
    d.pos = static_cast<size_t>(from + offset);
    return static_cast<long>(d.pos);
}

}  // namespace

extern "C" long toskSyscall(long number, long a, long b, long c) asm("tosk___syscall");
extern "C" long toskSyscall(long number, long a, long b, long c)
{
    switch (number) {
    case SYS_open: return sysOpen(reinterpret_cast<const char *>(a), b);
    case SYS_read: return sysRead(a, reinterpret_cast<uint8_t *>(b), static_cast<size_t>(c));
    case SYS_lseek: return sysSeek(a, b, c);
    case SYS_close: descriptor(a).open = false; return 0;
    case SYS_ioctl: return -ENOTTY;
    case SYS_write:
        if (a != 1 && a != 2)
            fail("write to descriptor %ld", a);
        if (kernel.out.size() < 65536)
            kernel.out.append(reinterpret_cast<const char *>(b), static_cast<size_t>(c));
        return c;
    case SYS_exit: fail("the run-time library ended the process with status %ld (heap damage)", a);
    }
    fail("unexpected system call %ld", number);
}

// Only the signal handlers make calls of four arguments, and start-up, which
// installs them, never runs here; nor does the heap's mapping, the one call
// of six, which only a front end's larger heap makes.
extern "C" long toskSyscall4(long number, long, long, long, long) asm("tosk___syscall4");
extern "C" long toskSyscall4(long number, long, long, long, long) { fail("unexpected system call %ld", number); }
extern "C" long toskSyscall6(long number, long, long, long, long, long, long) asm("tosk___syscall6");
extern "C" long toskSyscall6(long number, long, long, long, long, long, long)
{
    fail("unexpected system call %ld", number);
}

// The system-call routine's companion: the kernel entry it calls, which the
// process entry (never run here) would note.
extern "C" void *toskKernelEntry asm("tosk___kernelEntry");
void *toskKernelEntry = nullptr;

// The start-up runs main only through __start, which the harness never calls.
extern "C" int toskMain(int, char **) asm("tosk_main");
extern "C" int toskMain(int, char **) { fail("main called"); }

namespace {

// ---- the heap ---------------------------------------------------------------

struct ChunkState {
    uintptr_t at;
    uint32_t size, inuse;
    bool operator==(const ChunkState &) const = default;
};

// Every chunk by address, after checking that they tile the block and that
// the free list holds exactly the free ones.
std::vector<ChunkState> heapChunks()
{
    std::vector<ChunkState> chunks;
    size_t free = 0;
    for (mmChunk *c = toskMemmgr.allhead, *prev = nullptr; c; prev = c, c = c->anext) {
        if (c->aprev != prev || (c->inuse != 0 && c->inuse != mm::inUseMark) ||
            (c->anext && reinterpret_cast<uint8_t *>(c) + c->chunksize != reinterpret_cast<uint8_t *>(c->anext)))
            fail("damaged chunk header at %p", static_cast<void *>(c));
        chunks.push_back({reinterpret_cast<uintptr_t>(c), c->chunksize, c->inuse});
        free += c->inuse == 0;
    }
    for (mmChunk *c = toskMemmgr.freehead; c; c = c->fnext)
        if (c->inuse != 0 || free-- == 0)
            fail("damaged free list");
    if (free != 0)
        fail("a free chunk is missing from the free list");
    return chunks;
}

struct Baseline {
    std::vector<ChunkState> heap;  // with nothing allocated
    mmChunk *openFree;             // the free chunk while the program file is open
    uint32_t openFreeSize;
} baseline;

// Bytes a successful malloc of `size` takes from a free chunk.
uint64_t chunkNeed(uint64_t size) { return (size + mm::headerSize + mm::granule - 1) / mm::granule * mm::granule; }

bool fits(uint32_t chunk, uint64_t size) { return size <= requestLimit && chunkNeed(size) <= chunk; }

// What is left of the free chunk after a malloc of `size` from it.
uint32_t remainder(uint32_t chunk, uint64_t size)
{
    uint32_t rest = chunk - static_cast<uint32_t>(chunkNeed(size));
    return rest < mm::granule ? 0 : rest;
}

// ---- the model ----------------------------------------------------------------

uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

struct Expected {
    Failure failure = Failure::none;
    uint32_t size = 0;  // noTable: the table's size
    uint64_t imageSize = 0;
};

// The loader's outcome for the file `d` of `n` bytes, loaded into the host's
// program area or into an area of its own, which takes any image of a
// 32-bit size.
Expected model(const uint8_t *d, size_t n, bool ownArea)
{
    if (n < 32)
        return {Failure::notAout};
    switch (d[0] | d[1] << 8) {
    case 0413: return {Failure::zmagic};
    case 0410: return {Failure::nmagic};
    case 0314: return {Failure::qmagic};
    case 0407: break;
    default: return {Failure::notAout};
    }
    uint32_t text = le32(d + 4), data = le32(d + 8), bss = le32(d + 12);
    uint32_t tables[2] = {le32(d + 24), le32(d + 28)};
    uint64_t image = uint64_t(text) + data + bss;
    if (image > (ownArea ? UINT32_MAX : programAreaSize))
        return {Failure::tooLarge};
    if (tables[0] % 8 || tables[1] % 8)
        return {Failure::partialRecord};
    if (le32(d + 20) >= image)
        return {Failure::entryOutside};
    uint32_t heap = baseline.openFreeSize;
    if (ownArea) {
        if (!fits(heap, image))
            return {Failure::noArea};
        heap = remainder(heap, image);
    }
    uint64_t pos = 32;
    if (text && (pos += text) > n)
        return {Failure::readText};
    if (data && (pos += data) > n)
        return {Failure::readData};
    const Failure cutShort[2] = {Failure::readTextRelocs, Failure::readDataRelocs};
    const Failure outside[2] = {Failure::textRelocOutside, Failure::dataRelocOutside};
    for (int t = 0; t < 2; t++) {
        if (!tables[t])
            continue;
        if (!fits(heap, tables[t]))
            return {Failure::noTable, tables[t]};
        if (pos + tables[t] > n)
            return {cutShort[t]};
        for (uint64_t r = pos; r < pos + tables[t]; r += 8)
            if (d[r + 7] == 4 && (t ? text : 0) + uint64_t(le32(d + r)) + 4 > image)
                return {outside[t]};
        pos += tables[t];
    }
    return {Failure::none, 0, image};
}

// The image of a file that loads, relocated to `base`, into `out`.
void modelImage(const uint8_t *d, uint8_t *out, uint64_t image, uintptr_t base)
{
    uint32_t text = le32(d + 4), data = le32(d + 8);
    memcpy(out, d + 32, uint64_t(text) + data);
    memset(out + text + data, 0, image - text - data);
    uint64_t pos = 32 + uint64_t(text) + data;
    for (int t = 0; t < 2; t++) {
        uint32_t size = le32(d + 24 + 4 * t);
        for (uint64_t r = pos; r < pos + size; r += 8) {
            if (d[r + 7] != 4)
                continue;
            uint8_t *w = out + (t ? text : 0) + le32(d + r);
            uint32_t v;
            memcpy(&v, w, 4);
            v += static_cast<uint32_t>(base);
            memcpy(w, &v, 4);
        }
        pos += size;
    }
}

// ---- the runs -----------------------------------------------------------------

constexpr size_t page = 4096;
constexpr size_t guardSize = 16 << 20;
constexpr uint8_t slackByte = 0xA5;
uint8_t *area;       // ends where the inaccessible pages above it begin
uint8_t *areaPage;   // the first accessible page, below the area's start
uint8_t *expected;   // the model's image

GuestEntry const untouched = reinterpret_cast<GuestEntry>(0x1234);

void setUp()
{
    size_t pages = (programAreaSize + page - 1) / page * page;
    auto *map = static_cast<uint8_t *>(mmap(nullptr, guardSize + pages + guardSize, PROT_NONE,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (map == MAP_FAILED || mprotect(map + guardSize, pages, PROT_READ | PROT_WRITE) != 0)
        fail("no memory for the guarded area");
    areaPage = map + guardSize;
    area = areaPage + pages - programAreaSize;
    memset(areaPage, slackByte, area - areaPage);
    expected = static_cast<uint8_t *>(mmap(nullptr, requestLimit, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    if (expected == MAP_FAILED)
        fail("no memory for the model");

    // The host's start-up, as far as the loader needs it: the pool where the
    // process entry puts it, the streams, the heap supplied by a first malloc.
    uintptr_t p = reinterpret_cast<uintptr_t>(toskPoolArray) + 16384;
    toskPoolPtr = reinterpret_cast<unsigned char *>(p - p % 16384);
    toskStdioInit();
    toskFree(toskMalloc(1));
    baseline.heap = heapChunks();

    // The free chunk that the loader's allocations come from: what remains
    // while the program file's stream is open.
    FILE_ *f = toskFopen(programName, "rb");
    if (!f)
        fail("cannot open the program file");
    baseline.openFree = toskMemmgr.freehead;
    baseline.openFreeSize = baseline.openFree->chunksize;
    if (baseline.openFree->fnext)
        fail("more than one free chunk with the file open");
    toskFclose(f);
}

void checkClean(const char *how)
{
    for (int i = 0; i < userSlots; i++)
        if (toskUserFiles[i])
            fail("%s: a stream is still open", how);
    for (const Kernel::Fd &d : kernel.fds)
        if (d.open)
            fail("%s: the program file is still open", how);
    if (heapChunks() != baseline.heap)
        fail("%s: the heap holds other chunks than before", how);
}

// The outcome the model expects, with nothing written: the loader's
// messages are the front ends'.
void checkOutcome(const char *how, const exeload::Outcome &r, const Expected &e, int error = 0)
{
    if (!kernel.out.empty())
        fail("%s: the loader wrote \"%s\"", how, kernel.out.c_str());
    if (r.failure != e.failure || r.size != e.size || r.error != error)
        fail("%s: failure %d, size %u, error %d; expected %d, %u, %d", how, static_cast<int>(r.failure), r.size,
             r.error, static_cast<int>(e.failure), e.size, error);
}

void checkImage(const char *how, const uint8_t *d, const uint8_t *at, uint64_t image)
{
    modelImage(d, expected, image, reinterpret_cast<uintptr_t>(at));
    if (memcmp(at, expected, image) != 0)
        fail("%s: the image differs from the model", how);
}

// Into the guarded program area, as the host does.
void intoArea(const uint8_t *d, size_t n)
{
    serve(d, n, true, SIZE_MAX);
    Expected e = model(d, n, false);
    GuestEntry entry = untouched;
    void *var = area;
    Header header, fresh;
    memset(&header, slackByte, sizeof header);
    memcpy(&fresh, &header, sizeof header);
    checkOutcome("area", toskLoadFile(&entry, programName, &var, &header), e);
    if (var != area)
        fail("area: the area moved");
    for (uint8_t *s = areaPage; s < area; s++)
        if (*s != slackByte)
            fail("area: written below the area");
    if (e.failure != Failure::none) {
        if (entry != untouched || memcmp(&header, &fresh, sizeof header) != 0)
            fail("area: entry or header written by a failed load");
    } else {
        if (memcmp(&header, d, sizeof header) != 0)
            fail("area: the header handed back differs from the file's");
        if (reinterpret_cast<uintptr_t>(entry) != static_cast<uint32_t>(reinterpret_cast<uintptr_t>(area) + le32(d + 20)))
            fail("area: wrong entry point");
        checkImage("area", d, area, e.imageSize);
    }
    checkClean("area");
}

// Into an area that the loader allocates, in small reads.
void intoOwnArea(const uint8_t *d, size_t n)
{
    serve(d, n, true, 1 + (n * 2654435761u >> 8) % 9000);
    Expected e = model(d, n, true);
    // Bytes of the area's chunk behind the image: the loader must leave them.
    uint8_t *slack = reinterpret_cast<uint8_t *>(baseline.openFree) + mm::headerSize + e.imageSize;
    uint8_t *chunkEnd = reinterpret_cast<uint8_t *>(baseline.openFree) + chunkNeed(e.imageSize);
    if (e.failure == Failure::none)
        memset(slack, slackByte, chunkEnd - slack);
    GuestEntry entry = untouched;
    void *var = nullptr;
    checkOutcome("own", toskLoadFile(&entry, programName, &var, nullptr), e);
    if (e.failure != Failure::none) {
        if (entry != untouched || var)
            fail("own: entry or area written by a failed load");
    } else {
        if (var != reinterpret_cast<uint8_t *>(baseline.openFree) + mm::headerSize)
            fail("own: the area is not where the heap had room");
        if (reinterpret_cast<uintptr_t>(entry) != reinterpret_cast<uintptr_t>(var) + le32(d + 20))
            fail("own: wrong entry point");
        checkImage("own", d, static_cast<uint8_t *>(var), e.imageSize);
        for (uint8_t *s = slack; s < chunkEnd; s++)
            if (*s != slackByte)
                fail("own: written behind the image");
        toskFree(var);
    }
    checkClean("own");
}

// From a file that cannot seek, like a FIFO: refused by its name before it
// is read, and from an open stream as no a.out image.
void throughPipe(const uint8_t *d, size_t n)
{
    serve(d, n, false, 512);
    GuestEntry entry = untouched;
    void *var = area;
    checkOutcome("pipe", toskLoadFile(&entry, programName, &var, nullptr), {Failure::unseekable});
    FILE_ *f = toskFopen(programName, "rb");
    exeload::Outcome fromStream = toskLoadStream(&entry, f, &var, nullptr);
    toskFclose(f);
    checkOutcome("pipe stream", fromStream, {Failure::notAout});
    if (entry != untouched || var != area)
        fail("pipe: entry or area written by a failed load");
    checkClean("pipe");
}

// A file that does not exist, once.
void missing()
{
    serve(nullptr, 0, true, SIZE_MAX);
    GuestEntry entry = untouched;
    void *var = area;
    checkOutcome("missing", toskLoadFile(&entry, "missing.exe", &var, nullptr), {Failure::notOpened}, -ENOENT);
    if (entry != untouched || var != area)
        fail("missing: entry or area written by a failed load");
    checkClean("missing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n)
{
    static bool ready = (setUp(), missing(), true);
    (void)ready;
    intoArea(d, n);
    intoOwnArea(d, n);
    throughPipe(d, n);
    return 0;
}
