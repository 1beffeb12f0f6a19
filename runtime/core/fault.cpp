// The handlers of faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS)
// and of the signals that stop the host from outside (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, SIGPIPE). They run on a stack of their own, so that
// stack exhaustion is caught too, with every handled signal held off, and
// they use nothing but system calls and static records: the heap and the
// streams may be what went wrong. A fault inside a handler meets its signal
// held off, which makes the kernel end the process at once instead of
// calling the handler again.
#include "core/fault.h"
#include "internal/line.h"
#include "internal/pool.h"
#include "core/startup.h"
#include "internal/stream.h"
#include "sys/syscall.h"

const char *fault::reporter = "tosk";
bool fault::reportBrokenPipe = true;

extern "C" {
const RunningProgram *__runningProgram;
// The host's own code, as the linker lays it out.
extern const char __executable_start[], etext[];
}

namespace {

struct Handled {
    int number;
    const char *name;
    bool fault;  // raised by an instruction, rather than sent from outside
};

constexpr Handled handled[] = {
    {linuxsig::segv, "SIGSEGV", true},  {linuxsig::bus, "SIGBUS", true},
    {linuxsig::ill, "SIGILL", true},    {linuxsig::fpe, "SIGFPE", true},
    {linuxsig::trap, "SIGTRAP", true},  {linuxsig::sys, "SIGSYS", true},
    {linuxsig::term, "SIGTERM", false}, {linuxsig::hup, "SIGHUP", false},
    {linuxsig::intr, "SIGINT", false},  {linuxsig::quit, "SIGQUIT", false},
    {linuxsig::pipe, "SIGPIPE", false},
};

alignas(16) unsigned char signalStack[64 * 1024];

// The head of the kernel's siginfo record: for faults, si_addr follows.
struct SignalInfo {
    int number, error, code;
    uintptr_t address;
};
// Codes above 0 and below SI_KERNEL come with the address the fault touched.
constexpr int siKernel = 0x80;

constinit Line line;

// " in function+0x24" for an address of the running image's text that its
// symbols name; false otherwise.
bool nameFunction(Line &l, const char *lead, uintptr_t at, const RunningProgram *p)
{
    uintptr_t offset = at - reinterpret_cast<uintptr_t>(p->image);
    uint32_t start;
    const char *function = at >= reinterpret_cast<uintptr_t>(p->image) && offset < p->text && p->symbolAt
                               ? p->symbolAt(p->path, static_cast<uint32_t>(offset), &start)
                               : nullptr;
    if (function) {
        l << lead;
        l.escaped(function) << "+";
        l.hex(offset - start);
    }
    return function;
}

// Where pc lies, as an offset into the running image's segment (and its
// function, with the one it was called from where the target keeps the
// return address in a register), or in the host's own code (a service that
// the program called).
void locate(Line &l, uintptr_t pc, uintptr_t ret, const RunningProgram *p)
{
    if (pc >= reinterpret_cast<uintptr_t>(p->image)) {
        uintptr_t offset = pc - reinterpret_cast<uintptr_t>(p->image);
        const struct { const char *name; uint32_t size; } segments[] = {
            {"text", p->text}, {"data", p->data}, {"bss", p->bss}};
        for (const auto &s : segments) {
            if (offset < s.size) {
                l << " (" << s.name << "+";
                l.hex(offset);
                if (nameFunction(l, " in ", pc, p) && ret)
                    nameFunction(l, ", called from ", ret & ~uintptr_t(1), p);
                l << ")";
                return;
            }
            offset -= s.size;
        }
    }
    if (pc >= reinterpret_cast<uintptr_t>(__executable_start) && pc < reinterpret_cast<uintptr_t>(etext))
        l << " (in tosk)";
}

void report(const Handled &s, const SignalInfo *info, const void *context, int fd)
{
    const RunningProgram *p = __runningProgram;
    if (s.number == linuxsig::pipe && !fault::reportBrokenPipe)
        return;
    line << fault::reporter << ": ";
    if (p)
        line.escaped(p->name) << ": ";
    if (!s.fault) {
        line << "stopped by signal " << s.number << " (" << s.name << ")";
        line.send(fd);
        return;
    }
    line << "signal " << s.number << " (" << s.name << ")";
    if (!p)
        line << " in tosk";
    uintptr_t pc = interruptedAt(context);
    line << " at ";
    line.hex(pc);
    if (p)
        locate(line, pc, interruptedReturn(context), p);
    if ((s.number == linuxsig::segv || s.number == linuxsig::bus) && info->code > 0 && info->code < siKernel) {
        line << ", fault address ";
        line.hex(info->address);
    }
    line.send(fd);
    if (p && p->builtFor) {
        line << fault::reporter << ": ";
        line.escaped(p->name) << " is built for " << p->builtFor << ", and this tosk runs "
                              << TOSK_ARCH_NAME " programs: build it with tosk-cc --arch " TOSK_ARCH_NAME;
        line.send(fd);
    }
}

// A user stream's record lies in the heap, and so in the executable region
// (the pool, or the mapping of a larger heap); any other pointer in the
// table is damage and is not followed.
bool inPool(const FILE *f)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(f), pool = reinterpret_cast<uintptr_t>(__poolPtr);
    return p % alignof(FILE) == 0 && p >= pool && p <= pool + __poolLength - sizeof(FILE);
}

// Sends what f holds for its descriptor, when its record still makes sense.
// A buffer pointer gone wrong makes the write fail, not fault.
void writePending(FILE *f)
{
    if (f->fd >= 0 && (f->flags & stream::canWrite) && f->buf && f->wlen && f->wlen <= f->size)
        stream::flush(f);
}

[[noreturn]] void endBy(int n)
{
    linuxsig::Action byDefault{linuxsig::byDefault, 0, nullptr, {}};
    __sigaction(n, &byDefault, nullptr);
    linuxsig::Set only = linuxsig::only(n);
    __sigprocmask(linuxsig::unblock, &only, nullptr);
    __kill(__getpid(), n);
    __exita(128 + n);
}

const Handled *find(int n)
{
    for (const Handled &s : handled)
        if (s.number == n)
            return &s;
    return nullptr;
}

// The ending itself: the terminal, the report, what the streams hold, and
// the signal's default action. Each stream is written unless its own write
// fails: one whose reader has gone drops its bytes, and the others still go.
[[noreturn]] void end(const Handled &s, const SignalInfo *info, const void *context)
{
    terminal::restore();
    // Standard error's descriptor from its record: -1 once the guest closed
    // it, when descriptor 2 may be a file of the guest's.
    report(s, info, context, __stdStreams[2].fd);
    for (FILE &f : __stdStreams)
        writePending(&f);
    for (FILE *f : __userFiles)
        if (inPool(f))
            writePending(f);
    endBy(s.number);
}

// Interrupts a write that a noted signal found not yet begun.
void wake(int, void *, void *) {}

void onSignal(int n, void *info, void *context)
{
    const Handled &s = *find(n);
    if (!s.fault && fault::flushing) {
        if (!fault::pending) {
            fault::pending = n;
            linuxsig::Action alarm{wake, 0, nullptr, {}};
            __sigaction(linuxsig::alrm, &alarm, nullptr);
            linuxsig::Timer soon{0, 10000, 0, 10000};
            __setitimer(linuxsig::realTimer, &soon, nullptr);
        }
        return;
    }
    end(s, static_cast<const SignalInfo *>(info), context);
}

linuxsig::Set handledSet()
{
    linuxsig::Set set{};
    for (const Handled &s : handled)
        set.add(s.number);
    return set;
}

}  // namespace

volatile bool fault::flushing;
volatile int fault::pending;

void fault::endPending()
{
    // As in the handler, no other signal comes in between.
    linuxsig::Set all = handledSet();
    __sigprocmask(linuxsig::block, &all, nullptr);
    linuxsig::Timer off{};
    __setitimer(linuxsig::realTimer, &off, nullptr);
    const Handled &s = *find(pending);
    pending = 0;
    end(s, nullptr, nullptr);
}

void fault::install()
{
    linuxsig::AltStack stack{signalStack, 0, sizeof signalStack};
    __sigaltstack(&stack, nullptr);
    linuxsig::Action action{onSignal, linuxsig::onInfo | linuxsig::onStack, nullptr, handledSet()};
    for (const Handled &s : handled) {
        // A stop signal that the parent had ignored (nohup) stays ignored.
        linuxsig::Action old;
        if (__sigaction(s.number, &action, &old) == 0 && !s.fault && old.handler == linuxsig::ignored)
            __sigaction(s.number, &old, nullptr);
    }
}
