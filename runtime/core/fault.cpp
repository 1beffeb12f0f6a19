// The handlers of faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS)
// and of the signals that stop the host from outside (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, SIGPIPE). They run on a stack of their own, so that
// stack exhaustion is caught too, with every handled signal held off, and
// they use nothing but system calls and static records: the heap and the
// streams may be what went wrong. A fault inside a handler meets its signal
// held off, which makes the kernel end the process at once instead of
// calling the handler again. What the report says is fault::writeReport's.
#include "core/fault.h"
#include "core/startup.h"
#include "internal/line.h"
#include "internal/pool.h"
#include "internal/stream.h"
#include "sys/syscall.h"

const char *fault::reporter = "tosk";
bool fault::reportBrokenPipe = true;
void (*fault::writeReport)(const Ending &, int) = fault::writePlainReport;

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

// The ending's facts from the kernel's records, of which a signal only noted
// during a flush has none.
fault::Ending ending(const Handled &s, const SignalInfo *info, const void *context)
{
    fault::Ending e{s.number, s.name, s.fault, 0, 0, false, 0};
    if (s.fault) {
        e.pc = interruptedAt(context);
        e.ret = interruptedReturn(context);
        e.touched = (s.number == linuxsig::segv || s.number == linuxsig::bus) && info->code > 0 &&
                    info->code < siKernel;
        e.address = info->address;
    }
    return e;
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
    if (s.number != linuxsig::pipe || fault::reportBrokenPipe)
        fault::writeReport(ending(s, info, context), __stdStreams[2].fd);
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

void fault::nameSignal(Line &l, const Ending &e)
{
    l << (e.fault ? "signal " : "stopped by signal ") << e.number << " (" << e.name << ")";
}

void fault::nameAddress(Line &l, const Ending &e)
{
    if (e.touched) {
        l << ", fault address ";
        l.hex(e.address);
    }
}

void fault::writePlainReport(const Ending &e, int fd)
{
    line << reporter << ": ";
    nameSignal(line, e);
    if (e.fault) {
        line << " in tosk at ";
        line.hex(e.pc);
        nameAddress(line, e);
    }
    line.send(fd);
}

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
