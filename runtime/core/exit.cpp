// Termination. exit at depth 1 closes the user streams, flushes standard
// output and error, gives the terminal its settings back and ends the
// process; inside a nested run it returns to that run's __start instead.
#include <stdio.h>
#include <stdlib.h>
#include "mm.h"
#include "startup.h"
#include "stream.h"
#include "syscall.h"

namespace {
bool terminating;
}

extern "C" {

void _c_exit(void)
{
    for (FILE *&f : __userFiles)
        if (f)
            fclose(f);
    if (__stdout_ptr)
        fflush(__stdout_ptr);
    if (__stderr_ptr)
        fflush(__stderr_ptr);
    if (__startDepth == 1) {
        terminal::restore();
        __mmTerm(&__memmgr);
    }
}

void _cexit(void) { _c_exit(); }

void __exit(int status)
{
    if (__startDepth > 1) {
        // longjmp delivers 1 for 0, so the status travels beside it.
        __exitStatus = status;
        longjmp(__exitJump, status);
    }
    // An exit raised by termination itself (heap damage found while a stream
    // is closed) ends the process at once rather than closing again.
    if (terminating) {
        terminal::restore();
    } else {
        terminating = true;
        _cexit();
    }
    __exita(status);
}

void exit(int status) { __exit(status); }

}
