// Start-up and termination of the run-time library, and the nesting state
// that lets a guest run a main function of its own one level deeper.
#ifndef _TOSK_STARTUP_H
#define _TOSK_STARTUP_H

#include <setjmp.h>

typedef int (*MainFunction)(int argc, char **argv);

namespace terminal {
// Standard input's terminal, from depth-1 start-up to depth-1 termination:
// enterRaw keeps the settings found and applies raw input; restore writes
// the kept settings back, through a descriptor of its own, so that it works
// whatever became of descriptor 0. Restore does nothing when standard input
// was no terminal; it makes one system call and nothing else, so the
// signal handlers may use it too.
void enterRaw();
void restore();
// Whether standard input was a terminal at start-up.
bool present();
// Whether the descriptor is a terminal now.
bool is(int fd);
}

namespace startup {
// Ends the runs that a longjmp out of them skipped, for code whose stack is
// at `sp`, as if they had returned; returns the depth of the innermost run
// that still runs that code, where an exit from it goes.
int exitingDepth(const void *sp);
}

// The host's record of the program that runs (loader/running.h), opaque to
// the run-time: set for the time a guest runs, null while only the host's
// own code runs.
struct RunningProgram;

extern "C" {
extern int __startDepth;      // __start activations now running
extern int __exitStatus;      // the status __exit hands to the activation it returns to
extern jmp_buf __exitJump;    // exit point of the innermost running activation
extern int __genstart;        // when set, start-up runs __genmain instead of main
extern MainFunction __genmain;
extern const RunningProgram *__runningProgram;  // each activation puts back the one it found

int main(int argc, char **argv);

// Runs main, or __genmain, one level deeper; at depth 1 it ends the process.
int __start(int argc, char **argv);
[[noreturn]] void __exit(int status);
// Termination's clean-up without the end of the process: the streams closed
// and flushed, and at depth 1 the terminal and the memory manager released.
// _cexit is its entry point, _c_exit the worker that holds the resume point
// for an exit raised during the clean-up.
void _cexit(void);
void _c_exit(void);
}

#endif
