// The host's report of an ending, written from inside the signal handler:
// nothing but system calls and static records, and the program's symbols
// read from its file by loader/symbols.cpp under the same rule.
#include "host/faultreport.h"
#include "core/startup.h"
#include "internal/line.h"
#include "loader/exeload.h"
#include "loader/running.h"

extern "C" {
// The host's own code, as the linker lays it out.
extern const char __executable_start[], etext[];
}

namespace {

constinit Line line;

// " in function+0x24" for an address of the program's text that its symbols
// name; false otherwise.
bool nameFunction(const char *lead, uintptr_t at, const RunningProgram &p)
{
    uintptr_t image = reinterpret_cast<uintptr_t>(p.image), offset = at - image;
    uint32_t start;
    const char *function =
        at >= image && offset < p.text ? exeload::symbolAt(p.path, static_cast<uint32_t>(offset), &start) : nullptr;
    if (function) {
        line << lead;
        line.escaped(function) << "+";
        line.hex(offset - start);
    }
    return function;
}

// Where a fault lies, as an offset into the program's segment (and its
// function, with the one it was called from where the target keeps the
// return address in a register), or in the host's own code (a service that
// the program called).
void locate(const fault::Ending &e, const RunningProgram &p)
{
    if (e.pc >= reinterpret_cast<uintptr_t>(p.image)) {
        uintptr_t offset = e.pc - reinterpret_cast<uintptr_t>(p.image);
        const struct { const char *name; uint32_t size; } segments[] = {
            {"text", p.text}, {"data", p.data}, {"bss", p.bss}};
        for (const auto &s : segments) {
            if (offset < s.size) {
                line << " (" << s.name << "+";
                line.hex(offset);
                if (nameFunction(" in ", e.pc, p) && e.ret)
                    nameFunction(", called from ", e.ret & ~uintptr_t(1), p);
                line << ")";
                return;
            }
            offset -= s.size;
        }
    }
    if (e.pc >= reinterpret_cast<uintptr_t>(__executable_start) && e.pc < reinterpret_cast<uintptr_t>(etext))
        line << " (in tosk)";
}

// A fault of an image built for the other target is no wonder: the line
// that says how to build it for this one.
void adviseTarget(const RunningProgram &p, int fd)
{
    line << fault::reporter << ": ";
    line.escaped(p.name) << " is built for " << p.builtFor << ", and this tosk runs "
                         << TOSK_ARCH_NAME " programs: build it with tosk-cc --arch " TOSK_ARCH_NAME;
    line.send(fd);
}

}  // namespace

void writeFaultReport(const fault::Ending &e, int fd)
{
    const RunningProgram *p = __runningProgram;
    if (!p) {
        fault::writePlainReport(e, fd);
        return;
    }
    line << fault::reporter << ": ";
    line.escaped(p->name) << ": ";
    fault::nameSignal(line, e);
    if (e.fault) {
        line << " at ";
        line.hex(e.pc);
        locate(e, *p);
        fault::nameAddress(line, e);
    }
    line.send(fd);
    if (e.fault && p->builtFor)
        adviseTarget(*p, fd);
}
