// Faults and signals from outside: the endings that no program chose. From
// depth-1 start-up on, each of them gives the terminal back, reports on
// standard error, writes what the streams hold and ends the process by the
// same signal, so that the parent sees what happened.
#ifndef _TOSK_FAULT_H
#define _TOSK_FAULT_H

#include <stdint.h>

class Line;

namespace fault {
// Installs the handlers, on a stack of their own; depth-1 start-up calls it.
void install();

// A signal that ends the process, as its report tells it.
struct Ending {
    int number;
    const char *name;  // "SIGSEGV"
    bool fault;        // raised by an instruction, rather than sent from outside
    // A fault's instruction, and the return address where the target keeps
    // one in a register (else 0).
    uintptr_t pc, ret;
    bool touched;        // a SIGSEGV or SIGBUS that came with the address it touched
    uintptr_t address;
};

// Writes the report of an ending to fd. It runs in the signal handler, so it
// may use nothing but system calls and static records (a static Line): the
// heap and the streams may be what went wrong. It is the run-time's own,
// writePlainReport, until the host installs one that also tells of the
// program it runs.
extern void (*writeReport)(const Ending &ending, int fd);

// The run-time's own report, one line: the signal, and for a fault that it
// lies in tosk's own code, at which instruction, and the address it touched.
void writePlainReport(const Ending &ending, int fd);

// What every report says of an ending: "stopped by signal 15 (SIGTERM)" or
// "signal 11 (SIGSEGV)"; and after a fault's place, ", fault address 0x0"
// when the fault came with the address it touched.
void nameSignal(Line &line, const Ending &ending);
void nameAddress(Line &line, const Ending &ending);

// The command that each line of a report begins with: "tosk" unless the
// front end says otherwise.
extern const char *reporter;

// Whether an end by SIGPIPE gets a report: for tosk, yes; tosk-run's guest
// is one command of a pipeline, which ends silently when its reader goes,
// as a shell expects (the status still tells).
extern bool reportBrokenPipe;

// A stream's flush sets `flushing` while it waits on its write. A signal from
// outside that comes meanwhile is only noted in `pending`: the write comes
// back with what the kernel took (an interval timer interrupts one that
// had not begun yet), the flush keeps the rest, and endPending ends the
// process as the handler would have, sending the rest too.
extern volatile bool flushing;
extern volatile int pending;
[[noreturn]] void endPending();
}

#endif
