// The run-time library's start-up. The process entry calls __start once, at
// depth 1, which sets up the terminal, the streams and the memory manager and
// never returns. A guest enters it again through the services table: such a
// nested run only calls the main function and returns what it returns, or
// the status of an exit made inside it.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "core/fault.h"
#include "core/startup.h"
#include "internal/sig.h"
#include "internal/stream.h"
#include "mem/mm.h"
#include "sys/syscall.h"

namespace {

// A standard descriptor that the process got closed would go to the next
// file opened, and what is written to that standard stream into the file:
// /dev/null holds its place.
void holdStandardDescriptors()
{
    for (int fd = 0; fd < 3; fd++)
        if (__seek(fd, 0, SEEK_CUR) == -EBADF)
            __open("/dev/null", O_RDWR, 0);
}

// The static constructors of the program's C++ objects, which the linker
// gathers between these symbols. They run once, when the streams and the
// memory manager are ready, so a constructor may print or allocate.
using Constructor = void (*)();
extern "C" Constructor __preinit_array_start[], __preinit_array_end[];
extern "C" Constructor __init_array_start[], __init_array_end[];

void runConstructors()
{
    for (Constructor *c = __preinit_array_start; c != __preinit_array_end; c++)
        (*c)();
    for (Constructor *c = __init_array_start; c != __init_array_end; c++)
        (*c)();
}

// An activation of __start. A run that a guest leaves by a longjmp to code
// outside it (its own error recovery) never returns, and nothing tells the
// run-time so; so each run is found running, or not, where it is needed: at
// a nested start, at a return and at an exit. A run's record lies in its
// frame, a guard's length below its caller, so that code outside the run
// whose stack reaches below it is rare; its serial, known to the run
// outside it, tells a record that such code overwrote.
struct Run {
    Run *outer;          // null at depth 1
    Run *inner;          // the run started inside this one last, or null
    unsigned innerSerial;
    unsigned serial;
    int depth;
    // The nesting state as it was when the inner run began, to be put back
    // when it ends: what an exit out of it abandons on its way (a front
    // end's running program, the signals whose handlers were running).
    int status;
    jmp_buf jump;
    const RunningProgram *program;
    unsigned held;
};
constexpr size_t guard = 1024;
Run *outermost;
unsigned serials;

// Whether r's inner run is still running, for code whose stack is at `sp`:
// that code lies inside it, and the record is intact.
bool innerRunning(const Run *r, const void *sp)
{
    const Run *i = r->inner;
    return i && reinterpret_cast<uintptr_t>(i) > reinterpret_cast<uintptr_t>(sp) && i->serial == r->innerSerial &&
           i->outer == r;
}

// Ends what ran inside r, as if it had returned: the nesting state goes back
// to what it was when r's inner run began.
void endInner(Run *r)
{
    __exitStatus = r->status;
    memcpy(__exitJump, r->jump, sizeof __exitJump);
    __runningProgram = r->program;
    sig::held = r->held;
    __startDepth = r->depth;
    r->inner = nullptr;
}

// The innermost run still running for code whose stack is at `sp`; the runs
// inside it that a jump skipped end here.
Run *running(const void *sp)
{
    Run *r = outermost;
    while (innerRunning(r, sp))
        r = r->inner;
    if (r->inner)
        endInner(r);
    return r;
}

}  // namespace

extern "C" {

int __startDepth;
int __exitStatus;
jmp_buf __exitJump;
int __genstart;
MainFunction __genmain = main;
const RunningProgram *__runningProgram;

int __start(int argc, char **argv)
{
    Run *me = static_cast<Run *>(__builtin_alloca(sizeof(Run) + guard));
    *me = {};
    if (__startDepth == 0) {
        outermost = me;
        me->depth = __startDepth = 1;
        fault::install();
        holdStandardDescriptors();
        terminal::enterRaw();
        __stdioInit();
        __mmDef(&__memmgr);
        __mmInit(&__memmgr);
    } else {
        Run *outer = running(me);
        outer->status = __exitStatus;
        memcpy(outer->jump, __exitJump, sizeof outer->jump);
        outer->program = __runningProgram;
        outer->held = sig::held;
        outer->inner = me;
        outer->innerSerial = me->serial = ++serials;
        me->outer = outer;
        me->depth = __startDepth = outer->depth + 1;
    }

    int result;
    if (setjmp(__exitJump) == 0) {
        if (me->depth == 1)
            runConstructors();
        result = __genstart ? __genmain(argc, argv) : main(argc, argv);
    } else
        result = __exitStatus;

    // Whatever still ran inside this run is over, and this run with it.
    if (!me->outer) {
        if (me->inner)
            endInner(me);
        __exit(result);
    }
    endInner(me->outer);
    return result;
}

}

// exit's way back: to the innermost run that still runs the code calling it.
int startup::exitingDepth(const void *sp) { return running(sp)->depth; }
