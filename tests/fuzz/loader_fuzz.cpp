// Fuzzes the a.out loader: every input is the contents of a program file.
//
// The loader runs with the run-time library it has in the host (streams,
// printf, the memory manager), compiled for i386 with the prefix tosk_ on
// every symbol (mk/fuzz.mk); this file stands in for the kernel at the one
// system-call entry, __syscall, serving the program file from memory and
// catching what is written to standard output.
//
// Each input is loaded three ways, and each time the result, the message
// and the image are compared with a model of the loader's failure table,
// and nothing outside the load area may have changed:
//   area   into a program area of 5,000,000 bytes between inaccessible
//          pages, as the host loads it;
//   own    into an area the loader allocates, from a file that arrives in
//          small reads;
//   pipe   from a file that cannot seek, like a FIFO: through exeloadDoload,
//          and through the reader on an open stream.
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

#include "loader/aout.h"
#include "loader/area.h"
#include "mem/mm.h"
#include "sys/syscall.h"
#include "internal/userfiles.h"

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
int toskDoload(GuestEntry *, const char *, void **, aout::Header *) asm("tosk_exeloadDoload");
int toskLoadAout(GuestEntry *, FILE_ *, void **, aout::Header *) asm("tosk_exeloadLoadAout");
}

namespace {

using stream::userSlots;
using aout::Header;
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
    int reader;           // 0 loaded, 1 not an image, 2 failed with a message
    std::string message;
    uint64_t imageSize = 0;
};

std::string format(const char *fmt, unsigned long value)
{
    char s[96];
    snprintf(s, sizeof s, fmt, value);
    return s;
}

// The loader's outcome for the file `d` of `n` bytes, loaded into the host's
// program area or into an area of its own, which takes any image of a
// 32-bit size.
Expected model(const uint8_t *d, size_t n, bool ownArea)
{
    if (n < 32)
        return {1, ""};
    switch (d[0] | d[1] << 8) {
    case 0413: return {2, "a.out ZMAGIC is not supported\n"};
    case 0410: return {2, "a.out NMAGIC is not supported\n"};
    case 0314: return {2, "a.out QMAGIC is not supported\n"};
    case 0407: break;
    default: return {1, ""};
    }
    uint32_t text = le32(d + 4), data = le32(d + 8), bss = le32(d + 12);
    uint32_t tables[2] = {le32(d + 24), le32(d + 28)};
    uint64_t image = uint64_t(text) + data + bss;
    if (image > (ownArea ? UINT32_MAX : programAreaSize))
        return {2, "A.OUT program too large for its load area\n"};
    if (tables[0] % 8 || tables[1] % 8)
        return {2, "A.OUT relocation table has a partial record\n"};
    if (le32(d + 20) >= image)
        return {2, "A.OUT entry point outside the program image\n"};
    uint32_t heap = baseline.openFreeSize;
    if (ownArea) {
        if (!fits(heap, image))
            return {2, "Insufficient memory to load A.OUT program\n"};
        heap = remainder(heap, image);
    }
    uint64_t pos = 32;
    if (text && (pos += text) > n)
        return {2, "Error occured while reading A.OUT text\n"};
    if (data && (pos += data) > n)
        return {2, "Error occured while reading A.OUT data\n"};
    const char *readMsg[2] = {"Error occured while reading A.OUT text relocations\n",
                              "Error occured while reading A.OUT data relocations\n"};
    const char *outsideMsg[2] = {"A.OUT text relocation outside the program image\n",
                                 "A.OUT data relocation outside the program image\n"};
    for (int t = 0; t < 2; t++) {
        if (!tables[t])
            continue;
        if (!fits(heap, tables[t]))
            return {2, format("insufficient memory %lu\n", tables[t])};
        if (pos + tables[t] > n)
            return {2, readMsg[t]};
        for (uint64_t r = pos; r < pos + tables[t]; r += 8)
            if (d[r + 7] == 4 && (t ? text : 0) + uint64_t(le32(d + r)) + 4 > image)
                return {2, outsideMsg[t]};
        pos += tables[t];
    }
    return {0, "", image};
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

void checkMessage(const char *how, const Expected &e)
{
    if (kernel.out != e.message)
        fail("%s: printed \"%s\", expected \"%s\"", how, kernel.out.c_str(), e.message.c_str());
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
    int r = toskDoload(&entry, programName, &var, &header);
    checkMessage("area", e);
    if (r != (e.reader == 0 ? 0 : 1) || var != area)
        fail("area: result %d, expected %d", r, e.reader == 0 ? 0 : 1);
    for (uint8_t *s = areaPage; s < area; s++)
        if (*s != slackByte)
            fail("area: written below the area");
    if (e.reader != 0) {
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
    if (e.reader == 0)
        memset(slack, slackByte, chunkEnd - slack);
    GuestEntry entry = untouched;
    void *var = nullptr;
    int r = toskDoload(&entry, programName, &var, nullptr);
    checkMessage("own", e);
    if (r != (e.reader == 0 ? 0 : 1))
        fail("own: result %d, expected %d", r, e.reader == 0 ? 0 : 1);
    if (e.reader != 0) {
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

// From a file that cannot seek, like a FIFO: refused before it is read,
// and by the reader too, with nothing printed.
void throughPipe(const uint8_t *d, size_t n)
{
    serve(d, n, false, 512);
    GuestEntry entry = untouched;
    void *var = area;
    int r = toskDoload(&entry, programName, &var, nullptr);
    FILE_ *f = toskFopen(programName, "rb");
    int reader = toskLoadAout(&entry, f, &var, nullptr);
    toskFclose(f);
    checkMessage("pipe", {1, ""});
    if (r != 1 || reader != 1 || entry != untouched || var != area)
        fail("pipe: result %d and reader result %d, expected 1 and 1", r, reader);
    checkClean("pipe");
}

// A file that does not exist, once.
void missing()
{
    serve(nullptr, 0, true, SIZE_MAX);
    GuestEntry entry = untouched;
    void *var = area;
    int r = toskDoload(&entry, "missing.exe", &var, nullptr);
    checkMessage("missing", {1, "Failed to open missing.exe for loading\n"});
    if (r != 1 || entry != untouched || var != area)
        fail("missing: result %d, expected 1", r);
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
