// Sampling a profiled run. A tick of the profiling timer (SIGPROF, on the
// host's alternate stack, with direct memory access only: no heap, no
// streams) counts the interrupted place in a fixed open-addressed table.
// Nothing is added to the calls themselves: when a tick finds tosk's own
// code running, the handler looks for the guest's call that led there (on
// ARM in the link register first, then on the stack; on i386 on the stack),
// and the slot is the one whose trampoline that call went to. Only slot 0
// (a program's crt0 starting it) goes through a wrapper, to learn of the
// programs that guests load themselves.
#include <stdio.h>
#include <string.h>
#include "host/sampling.h"
#include "internal/pool.h"
#include "loader/aout.h"
#include "loader/exeload.h"
#include "mem/mm.h"
#include "services/host.h"
#include "sys/syscall.h"

namespace {

using profile::Kind;
using profile::Known;
using profile::Place;

HostServices inner, noted;
uintptr_t entries[TOSK_SLOT_COUNT];  // each slot's function in the table; 0 for the others

RunningProgram programs[profile::maxPrograms];
volatile unsigned programCount;
// Every known program's text lies in [textLow, textHigh): a quick first test.
volatile uintptr_t textLow = UINTPTR_MAX, textHigh;

// The host's stack as it was mapped when the sampling began ([low, high);
// a stack's mapping only grows), empty when it could not be read.
uintptr_t stackLow, stackHigh;

Place places[profile::placeCount];
volatile uint32_t total, lost;
long long startedAt;  // the process's processor time when the sampling began, in nanoseconds
constexpr int processClock = 2;  // CLOCK_PROCESS_CPUTIME_ID
constexpr unsigned probes = 32;  // places looked at before a sample counts as lost
constexpr uintptr_t walked = 64 * 1024;  // bytes of stack looked at, at most, for the guest's call

// A code address's Thumb bit on ARM; on i386 every bit is the address's.
#if defined(__i386__)
constexpr uintptr_t thumbBit = 0;
#else
constexpr uintptr_t thumbBit = 1;
#endif

void noteStarting();

template <typename T> struct Starting;
template <typename R, typename... A> struct Starting<R (*)(A...)> {
    static R slot(A... a)
    {
        noteStarting();
        return inner.their_start(a...);
    }
};

// ---- the programs

Known known() { return {programs, programCount, textLow, textHigh, entries}; }

// 1 + the index of the newest program whose text holds `at`; 0 for none.
unsigned programAt(const Known &k, uintptr_t at)
{
    if (at < k.textLow || at >= k.textHigh)
        return 0;
    for (unsigned i = k.programCount; i-- > 0;) {
        uintptr_t image = reinterpret_cast<uintptr_t>(k.programs[i].image);
        if (at >= image && at - image < k.programs[i].text)
            return i + 1;
    }
    return 0;
}

// The heap block in use that holds `at`, by the address-ordered chunk list
// (followed no further than the heap's hull, and for a bounded number of
// steps, in case the guest has damaged it).
const mmChunk *blockHolding(uintptr_t at)
{
    const uintptr_t low = reinterpret_cast<uintptr_t>(__memmgr.low), high = reinterpret_cast<uintptr_t>(__memmgr.high);
    unsigned steps = 0;
    for (const mmChunk *c = __memmgr.allhead; c && steps < (1u << 22); c = c->anext, steps++) {
        uintptr_t start = reinterpret_cast<uintptr_t>(c);
        if (start < low || start >= high || start > at)
            return nullptr;
        if (at - start < c->chunksize)
            return at - start >= mm::headerSize && c->inuse == mm::inUseMark ? c : nullptr;
    }
    return nullptr;
}

bool readHeader(const char *path, aout::Header &h)
{
    int fd = __open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0)
        return false;
    KernelStat st;
    bool read = __fstat(fd, &st) == 0 && (st.mode & S_IFMT) == S_IFREG &&
                __read(fd, &h, sizeof h) == static_cast<int>(sizeof h);
    __close(fd);
    return read;
}

void add(const RunningProgram &p)
{
    if (programCount == profile::maxPrograms)
        return;
    programs[programCount] = p;
    uintptr_t image = reinterpret_cast<uintptr_t>(p.image);
    textLow = image < textLow ? image : textLow;
    textHigh = image + p.text > textHigh ? image + p.text : textHigh;
    asm volatile("" : : : "memory");  // whole before the handler may look at it
    programCount = programCount + 1;
}

// A program that a guest loaded itself starts: its crt0 has stored its main
// function through slot 5 and called slot 0. Its file is the first word of
// the command buffer, its image the heap block that holds that function.
void noteStarting()
{
    uintptr_t main = reinterpret_cast<uintptr_t>(*inner.genmain) & ~thumbBit;
    if (!main || programAt(known(), main) == 1)  // the front end's own load
        return;
    const mmChunk *block = blockHolding(main);
    if (!block)
        return;
    const unsigned char *image = reinterpret_cast<const unsigned char *>(block) + mm::headerSize;
    char name[services::commandBufferSize];
    size_t n = strcspn(services::commandBuffer, " ");
    memcpy(name, services::commandBuffer, n);
    name[n] = 0;
    aout::Header h;
    if (!readHeader(name, h) || (h.info & 0xffff) != aout::omagic || h.text > block->reqsize ||
        main - reinterpret_cast<uintptr_t>(image) >= h.text)
        return;
    static RunningProgram started;
    exeload::describe(started, name, image, h);
    if (unsigned program = programAt(known(), main)) {
        const RunningProgram &k = programs[program - 1];
        if (k.image == image && k.text == h.text && !strcmp(k.path, started.path))
            return;  // run again where it was
    }
    add(started);
}

// ---- the samples

void count(const Place &p)
{
    total = total + 1;
    uint32_t h = (p.at * 2654435761u) ^ (p.caller * 40503u) ^ (uint32_t(p.program) << 16) ^
                 (uint32_t(p.slot) << 8) ^ uint32_t(p.kind);
    for (unsigned i = 0; i < probes; i++) {
        Place &q = places[(h + i) % profile::placeCount];
        if (q.kind == Kind::free) {
            q = p;
            q.count = 1;
            return;
        }
        if (q.at == p.at && q.caller == p.caller && q.program == p.program && q.slot == p.slot && q.kind == p.kind) {
            q.count++;
            return;
        }
    }
    lost = lost + 1;
}

uint32_t offsetIn(const Known &k, unsigned program, uintptr_t at)
{
    return static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(k.programs[program - 1].image));
}

// ---- the guest's call into a slot

// Little-endian words of code, at any alignment.
inline uint32_t half(const unsigned char *b) { return b[0] | b[1] << 8; }
inline uint32_t word(const unsigned char *b) { return half(b) | half(b + 2) << 16; }

// Whether `at` is a word of program p's data or bss, where its crt0's
// pointer to the services table lives.
bool inData(const RunningProgram &p, uint32_t at)
{
    uintptr_t start = reinterpret_cast<uintptr_t>(p.image) + p.text;
    return at >= start && at - start + 4 <= uintptr_t(p.data) + p.bss;
}

// 1 + the slot of the trampoline at offset `t` of p's text (the guest
// library's code, sdk/arch/<arch>/trampolines.S); 0 when the code there is
// not one.
unsigned trampolineSlot(const RunningProgram &p, uint32_t t)
{
    const unsigned char *b = p.image + t;
    uint32_t offset;
#if defined(__i386__)
    // mov __tosk_services, %eax; jmp *4i(%eax), by the length of 4i
    if (p.text < 11 || t > p.text - 11 || b[0] != 0xa1 || !inData(p, word(b + 1)) || b[5] != 0xff)
        return 0;
    if (b[6] == 0x20)
        offset = 0;
    else if (b[6] == 0x60 && b[7] < 0x80)
        offset = b[7];
    else if (b[6] == 0xa0)
        offset = word(b + 7);
    else
        return 0;
#else
    // ldr.w ip, [pc, #n]; ldr.w ip, [ip]; ldr.w ip, [ip, #4i]; bx ip
    if (t % 4 || p.text < 16 || t > p.text - 16 || half(b) != 0xf8df || (half(b + 2) & 0xf000) != 0xc000 ||
        word(b + 4) != 0xc000f8dc || half(b + 8) != 0xf8dc || (half(b + 10) & 0xf000) != 0xc000 ||
        half(b + 12) != 0x4760)
        return 0;
    uint32_t literal = t + 4 + (half(b + 2) & 0xfff);
    if (literal % 4 || literal > p.text - 4 || !inData(p, word(p.image + literal)))
        return 0;
    offset = half(b + 10) & 0xfff;
#endif
    return offset % 4 == 0 && offset / 4 < TOSK_SLOT_COUNT ? offset / 4 + 1 : 0;
}

// 1 + the slot that the call right before the return address `ret` (on
// ARM with its Thumb bit) went to, through a trampoline of the same
// program; 0 when the word is no such return address. `program` is then
// the program's index + 1.
unsigned slotCalledBefore(const Known &k, uintptr_t ret, unsigned &program)
{
    program = programAt(k, ret & ~thumbBit);
    if (!program)
        return 0;
    const RunningProgram &p = k.programs[program - 1];
    uint32_t at = offsetIn(k, program, ret & ~thumbBit);
    const unsigned char *b = p.image + at;
    int64_t target;
#if defined(__i386__)
    if (at < 5 || b[-5] != 0xe8)  // call rel32
        return 0;
    target = int64_t(at) + static_cast<int32_t>(word(b - 4));
#else
    if (at < 4)
        return 0;
    if (ret & 1) {  // bl from Thumb code
        uint32_t hw1 = half(b - 4), hw2 = half(b - 2);
        if ((hw1 & 0xf800) != 0xf000 || (hw2 & 0xd000) != 0xd000)
            return 0;
        uint32_t s = hw1 >> 10 & 1, i1 = !((hw2 >> 13 & 1) ^ s), i2 = !((hw2 >> 11 & 1) ^ s);
        target = int64_t(at) + (static_cast<int32_t>((s << 24 | i1 << 23 | i2 << 22 | (hw1 & 0x3ff) << 12 |
                                                      (hw2 & 0x7ff) << 1)
                                                     << 7) >>
                                7);
    } else {  // blx from ARM code into the Thumb trampoline
        uint32_t w = word(b - 4);
        if ((w & 0xfe000000) != 0xfa000000)
            return 0;
        target = int64_t(at) + 4 + (static_cast<int32_t>(w << 8) >> 6) + (w >> 23 & 2);
    }
#endif
    return target >= 0 && target < p.text ? trampolineSlot(p, static_cast<uint32_t>(target)) : 0;
}

// Where the interrupted stack may be read from `sp` up: to the top of the
// host's stack, or to the end of the pool for a stack that a guest made in
// its heap; 0 when sp lies in neither.
uintptr_t stackEnd(uintptr_t sp)
{
    uintptr_t pool = reinterpret_cast<uintptr_t>(__poolPtr), end = 0;
    if (sp >= stackLow && sp < stackHigh)
        end = stackHigh;
    else if (sp >= pool && sp - pool < __poolLength)
        end = pool + __poolLength;
    else
        return 0;
    return end - sp > walked ? sp + walked : end;
}

}  // namespace

bool profile::slotCalled(const Known &k, uintptr_t pc, uintptr_t ret, const uintptr_t *stack, size_t words, Place &p)
{
    // A host frame's words that it has not written yet may hold a return
    // address of an older call: a candidate whose slot's function is the
    // nearest one at or before pc is taken before the first one found,
    // looked for up to `further` words beyond the first.
    constexpr size_t further = 2048 / sizeof(uintptr_t);
    unsigned program = 0, slot = 0, first = 0, firstProgram = 0;
    uintptr_t firstRet = 0, near = 0;
    for (unsigned i = 0; i < TOSK_SLOT_COUNT; i++)
        near = k.entries[i] <= pc && k.entries[i] > near ? k.entries[i] : near;
    if (ret && (slot = slotCalledBefore(k, ret, program)) && k.entries[slot - 1] != near)
        first = slot, firstProgram = program, firstRet = ret, slot = 0;
    size_t limit = first ? further : words;
    for (size_t i = 0; !slot && i < words && i < limit; i++) {
        ret = stack[i];
        if (ret < k.textLow || ret >= k.textHigh || !(slot = slotCalledBefore(k, ret, program)) ||
            k.entries[slot - 1] == near)
            continue;
        if (!first) {
            first = slot, firstProgram = program, firstRet = ret;
            limit = i + further;
        }
        slot = 0;
    }
    if (!slot)
        slot = first, program = firstProgram, ret = firstRet;
    if (!slot)
        return false;
    p = {offsetIn(k, program, ret & ~thumbBit), noCaller, static_cast<uint16_t>(program),
         static_cast<uint8_t>(slot - 1), Kind::service, 0};
    return true;
}

namespace {

// The guest's call into the slot that tosk's code at the interrupted place
// runs for, from the link register (ARM) and the interrupted stack.
bool slotRunning(const Known &k, const void *context, uintptr_t pc, Place &p)
{
    uintptr_t sp = interruptedStack(context) & ~uintptr_t(3), end = stackEnd(sp);
    size_t words = end ? (end - sp) / sizeof(uintptr_t) : 0;
    return profile::slotCalled(k, pc, interruptedReturn(context), reinterpret_cast<const uintptr_t *>(sp), words, p);
}

void onSample(int, void *, void *context)
{
    uintptr_t pc = interruptedAt(context), ret = interruptedReturn(context);
    Place p{static_cast<uint32_t>(pc), profile::noCaller, 0, 0, Kind::host, 0};
    uintptr_t low = reinterpret_cast<uintptr_t>(__memmgr.low), high = reinterpret_cast<uintptr_t>(__memmgr.high);
    const Known k = known();
    if (unsigned program = programAt(k, pc)) {
        p = {offsetIn(k, program, pc), profile::noCaller, static_cast<uint16_t>(program), 0, Kind::guest, 0};
        if (ret && programAt(k, ret & ~thumbBit) == program)
            p.caller = offsetIn(k, program, ret);
    } else if (pc >= low && pc < high) {
        p.kind = Kind::heap;
    } else if (!slotRunning(k, context, pc, p)) {
        p.at = 0;  // tosk, its slot unknown: one place
    }
    count(p);
}

linuxsig::Timer every(unsigned hz)
{
    long usec = hz ? 1000000 / hz : 0;
    usec = usec ? usec : 1;
    return {usec / 1000000, usec % 1000000, usec / 1000000, usec % 1000000};
}

// A hexadecimal number of /proc/self/maps at s, and where it ends.
uintptr_t hex(const char *&s)
{
    uintptr_t n = 0;
    for (;; s++) {
        unsigned d = *s >= '0' && *s <= '9' ? *s - '0' : *s >= 'a' && *s <= 'f' ? *s - 'a' + 10 : 16;
        if (d == 16)
            return n;
        n = n << 4 | d;
    }
}

// The mapping that holds this function's stack frame, from the kernel's
// list of the process's mappings (under qemu-user, its list of the guest's).
void findStack()
{
    static char maps[64 * 1024];
    stackLow = stackHigh = 0;
    int fd = __open("/proc/self/maps", O_RDONLY, 0), n = 0;
    if (fd < 0)
        return;
    for (int r; n < static_cast<int>(sizeof maps) - 1 && (r = __read(fd, maps + n, sizeof maps - 1 - n)) > 0;)
        n += r;
    __close(fd);
    maps[n] = 0;
    uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    for (const char *s = maps; *s;) {
        uintptr_t low = hex(s), high = *s == '-' ? hex(++s) : 0;
        if (here >= low && here < high) {
            stackLow = low;
            stackHigh = high;
            return;
        }
        s = strchr(s, '\n');
        if (!s)
            return;
        s++;
    }
}

}  // namespace

HostServices *profile::table(const HostServices &table, const RunningProgram &host)
{
    add(host);
    inner = noted = table;
    noted.their_start = &Starting<decltype(noted.their_start)>::slot;
#define TOSK_SLOT(index, name, kind, type) TOSK_PROFILE_##kind(index, name)
#define TOSK_PROFILE_FUNC(index, name) entries[index] = reinterpret_cast<uintptr_t>(table.name) & ~thumbBit;
#define TOSK_PROFILE_NUMBER(index, name)
#define TOSK_PROFILE_DATA(index, name)
#define TOSK_PROFILE_STREAM(index, name)
#define TOSK_PROFILE_NONE(index, name)
    TOSK_SLOTS
#undef TOSK_SLOT
    return &noted;
}

bool profile::start(unsigned hz)
{
    findStack();
    linuxsig::Action action{onSample, linuxsig::onInfo | linuxsig::onStack | linuxsig::restart, nullptr, {}};
    linuxsig::Timer timer = every(hz);
    startedAt = __clockNanoseconds(processClock);
    return __sigaction(linuxsig::prof, &action, nullptr) == 0 && __setitimer(linuxsig::profTimer, &timer, nullptr) == 0;
}

profile::Samples profile::stop()
{
    linuxsig::Timer off{};
    __setitimer(linuxsig::profTimer, &off, nullptr);
    linuxsig::Action byDefault{linuxsig::byDefault, 0, nullptr, {}};
    __sigaction(linuxsig::prof, &byDefault, nullptr);
    return {programs, programCount, places, total, lost, __clockNanoseconds(processClock) - startedAt};
}
