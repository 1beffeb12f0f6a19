// Sampling a profiled run. Each function slot of the guest's table is a
// thunk that notes its slot and the guest's return address in two static
// words and jumps on to the slot's function: it restores nothing, since the
// handler looks at the note only when the interrupted instruction is the
// host's, and a service that is running was the last one entered. The slots
// that run guest code (slot 0, qsort, bsearch, raise and abort) may be
// re-entered from it, so their wrappers put the outer note back when they
// return. A tick of the profiling timer (SIGPROF, on the host's alternate
// stack, with direct memory access only: no heap, no streams) counts the
// interrupted place in a fixed open-addressed table.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "loader/aout.h"
#include "loader/exeload.h"
#include "mm.h"
#include "services/host.h"
#include "services/sampling.h"
#include "syscall.h"

namespace {

using profile::Kind;
using profile::Place;

HostServices inner, noted;

// The note: 1 + the slot last entered (0: none yet), and where it was called from.
volatile unsigned runningSlot;
const void *volatile runningCaller;

RunningProgram programs[profile::maxPrograms];
volatile unsigned programCount;

Place places[profile::placeCount];
volatile uint32_t total, lost;
long long startedAt;  // the process's processor time when the sampling began, in nanoseconds
constexpr int processClock = 2;  // CLOCK_PROCESS_CPUTIME_ID
constexpr unsigned probes = 32;  // places looked at before a sample counts as lost

// ---- the slots

#define TOSK_SLOT(index, name, kind, type) slot_##name = index,
enum : unsigned { TOSK_SLOTS };
#undef TOSK_SLOT

// The slots whose functions call guest code, which may call slots again.
constexpr bool reentered(unsigned slot)
{
    return slot == slot_their_start || slot == slot_qsort || slot == slot_bsearch || slot == slot_raise ||
           slot == slot_abort;
}

inline void note(unsigned slot, const void *caller)
{
    runningCaller = caller;
    runningSlot = slot + 1;
}

// Puts the outer note back when a re-entered slot returns.
struct Outer {
    unsigned slot = runningSlot;
    const void *caller = runningCaller;
    ~Outer() { note(slot - 1, caller); }
};

void noteStarting();

template <typename T> struct Noted;
template <typename R, typename... A> struct Noted<R(A...)> {
    template <R(*HostServices::*Member)(A...), unsigned Slot> static R slot(A... a)
    {
        if constexpr (reentered(Slot)) {
            Outer outer;
            note(Slot, __builtin_return_address(0));
            if constexpr (Slot == slot_their_start)
                noteStarting();
            return (inner.*Member)(a...);
        } else {
            note(Slot, __builtin_return_address(0));
            return (inner.*Member)(a...);  // a tail jump
        }
    }
};

constexpr bool variadic(unsigned slot)
{
    return slot == slot_printf || slot == slot_fprintf || slot == slot_sprintf || slot == slot_sscanf;
}

template <typename T, auto Member, unsigned Slot> void install(T *&to)
{
    if constexpr (!variadic(Slot))
        to = &Noted<T>::template slot<Member, Slot>;
}

// The variadic slots, through their va_list functions.
int notedPrintf(const char *format, ...)
{
    note(slot_printf, __builtin_return_address(0));
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(inner.stdout_ptr, format, ap);
    va_end(ap);
    return r;
}

int notedFprintf(FILE *f, const char *format, ...)
{
    note(slot_fprintf, __builtin_return_address(0));
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(f, format, ap);
    va_end(ap);
    return r;
}

int notedSprintf(char *s, const char *format, ...)
{
    note(slot_sprintf, __builtin_return_address(0));
    va_list ap;
    va_start(ap, format);
    int r = vsprintf(s, format, ap);
    va_end(ap);
    return r;
}

int notedSscanf(const char *s, const char *format, ...)
{
    note(slot_sscanf, __builtin_return_address(0));
    va_list ap;
    va_start(ap, format);
    int r = vsscanf(s, format, ap);
    va_end(ap);
    return r;
}

// ---- the programs

// 1 + the index of the newest program whose text holds `at`; 0 for none.
unsigned programAt(uintptr_t at)
{
    for (unsigned i = programCount; i-- > 0;) {
        uintptr_t image = reinterpret_cast<uintptr_t>(programs[i].image);
        if (at >= image && at - image < programs[i].text)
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
    asm volatile("" : : : "memory");  // whole before the handler may look at it
    programCount = programCount + 1;
}

// A program that a guest loaded itself starts: its crt0 has stored its main
// function through slot 5 and called slot 0. Its file is the first word of
// the command buffer, its image the heap block that holds that function.
void noteStarting()
{
    uintptr_t main = reinterpret_cast<uintptr_t>(*inner.genmain) & ~uintptr_t(1);
    if (!main || programAt(main) == 1)  // the front end's own load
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
    exeloadDescribe(started, name, image, h);
    if (unsigned known = programAt(main)) {
        const RunningProgram &k = programs[known - 1];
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

uint32_t offsetIn(unsigned program, uintptr_t at)
{
    return static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(programs[program - 1].image));
}

void onSample(int, void *, void *context)
{
    uintptr_t pc = interruptedAt(context), ret = interruptedReturn(context);
    Place p{static_cast<uint32_t>(pc), profile::noCaller, 0, 0, Kind::host, 0};
    uintptr_t low = reinterpret_cast<uintptr_t>(__memmgr.low), high = reinterpret_cast<uintptr_t>(__memmgr.high);
    if (unsigned program = programAt(pc)) {
        p = {offsetIn(program, pc), profile::noCaller, static_cast<uint16_t>(program), 0, Kind::guest, 0};
        if (ret && programAt(ret & ~uintptr_t(1)) == program)
            p.caller = offsetIn(program, ret);
    } else if (pc >= low && pc < high) {
        p.kind = Kind::heap;
    } else if (unsigned slot = runningSlot) {
        uintptr_t caller = reinterpret_cast<uintptr_t>(runningCaller);
        unsigned program = programAt(caller);
        p = {program ? offsetIn(program, caller) : static_cast<uint32_t>(caller), profile::noCaller,
             static_cast<uint16_t>(program), static_cast<uint8_t>(slot - 1), Kind::service, 0};
    }
    count(p);
}

linuxsig::Timer every(unsigned hz)
{
    long usec = hz ? 1000000 / hz : 0;
    usec = usec ? usec : 1;
    return {usec / 1000000, usec % 1000000, usec / 1000000, usec % 1000000};
}

}  // namespace

HostServices *profile::table(const HostServices &table, const RunningProgram &host)
{
    add(host);
    inner = noted = table;
#define TOSK_SLOT(index, name, kind, type) TOSK_PROFILE_##kind(name, type)
#define TOSK_PROFILE_FUNC(name, type) install<__typeof__(type), &HostServices::name, slot_##name>(noted.name);
#define TOSK_PROFILE_NUMBER(name, type)
#define TOSK_PROFILE_DATA(name, type)
#define TOSK_PROFILE_STREAM(name, type)
#define TOSK_PROFILE_NONE(name, type)
    TOSK_SLOTS
#undef TOSK_SLOT
    noted.printf = notedPrintf;
    noted.fprintf = notedFprintf;
    noted.sprintf = notedSprintf;
    noted.sscanf = notedSscanf;
    return &noted;
}

bool profile::start(unsigned hz)
{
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
