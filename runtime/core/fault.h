// Faults and signals from outside: the endings that no program chose. From
// depth-1 start-up on, each of them gives the terminal back, reports on
// standard error, writes what the streams hold and ends the process by the
// same signal, so that the parent sees what happened.
#ifndef _TOSK_FAULT_H
#define _TOSK_FAULT_H

#include <stdint.h>

// What a report says of the program that runs: set by the front end for the
// time its guest runs, null while only the host's own code runs.
struct RunningProgram {
    static constexpr unsigned nameSize = 644, pathSize = 1024;
    char name[nameSize];          // the name the program was loaded by
    char path[pathSize];          // its file, from the root (empty when too long): its symbols
    const unsigned char *image;   // its load address: text, then data, then bss
    uint32_t text, data, bss;
    const char *builtFor;         // the other target, when the image was built for it; else null
    // The function at an offset of the text, from the program's symbols, or null.
    const char *(*symbolAt)(const char *path, uint32_t offset, uint32_t *start);
};

extern "C" const RunningProgram *__runningProgram;

namespace fault {
// Installs the handlers, on a stack of their own; depth-1 start-up calls it.
void install();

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
