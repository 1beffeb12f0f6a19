// The run-time library's start-up. The process entry calls __start once, at
// depth 1, which sets up the terminal, the streams and the memory manager and
// never returns. A guest enters it again through the services table: such a
// nested run only calls the main function and returns what it returns, or
// the status of an exit made inside it.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include "fault.h"
#include "mm.h"
#include "sig.h"
#include "startup.h"
#include "stream.h"
#include "syscall.h"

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

}  // namespace

extern "C" {

int __startDepth;
int __exitStatus;
jmp_buf __exitJump;
int __genstart;
MainFunction __genmain = main;

int __start(int argc, char **argv)
{
    int outerStatus = __exitStatus;
    jmp_buf outerJump;
    memcpy(outerJump, __exitJump, sizeof outerJump);
    // What an exit out of this run abandons on its way: the running
    // program of a front end that ran inside it, and the signals whose
    // handlers were running.
    const RunningProgram *outerProgram = __runningProgram;
    unsigned outerHeld = sig::held;

    if (++__startDepth == 1) {
        fault::install();
        holdStandardDescriptors();
        terminal::enterRaw();
        __stdioInit();
        __mmDef(&__memmgr);
        __mmInit(&__memmgr);
    }

    int result;
    if (setjmp(__exitJump) == 0) {
        if (__startDepth == 1)
            runConstructors();
        result = __genstart ? __genmain(argc, argv) : main(argc, argv);
    } else
        result = __exitStatus;

    __exitStatus = outerStatus;
    memcpy(__exitJump, outerJump, sizeof outerJump);
    __runningProgram = outerProgram;
    sig::held = outerHeld;
    if (__startDepth == 1)
        __exit(result);
    __startDepth--;
    return result;
}

}
