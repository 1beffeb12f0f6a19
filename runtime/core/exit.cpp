// Termination. exit at depth 1 closes the user streams, flushes standard
// output and error, gives the terminal its settings back and ends the
// process; inside a nested run it returns to that run's __start instead.
#include <stdio.h>
#include <stdlib.h>
#include "core/startup.h"
#include "internal/stream.h"
#include "mem/mm.h"
#include "sys/syscall.h"

namespace {

// While termination runs, an exit raised inside it (heap damage found as a
// stream is closed) comes back to `resume` with its status, and the closing
// goes on with the next stream: one damaged stream costs no other its data.
bool terminating;
jmp_buf resume;
int finalStatus;
int nextStream;  // the entry of the user-stream table to close next

}  // namespace

extern "C" {

void _c_exit(void)
{
    terminating = true;
    nextStream = 0;
    setjmp(resume);
    while (nextStream < stream::userSlots)
        if (FILE *f = __userFiles[nextStream++])
            fclose(f);
    if (__stdout_ptr)
        fflush(__stdout_ptr);
    if (__stderr_ptr)
        fflush(__stderr_ptr);
    if (__startDepth == 1) {
        terminal::restore();
        __mmTerm(&__memmgr);
    }
    terminating = false;
}

void _cexit(void) { _c_exit(); }

void __exit(int status)
{
    if (startup::exitingDepth(__builtin_frame_address(0)) > 1) {
        // longjmp delivers 1 for 0, so the status travels beside it.
        __exitStatus = status;
        longjmp(__exitJump, status);
    }
    finalStatus = status;
    if (terminating)
        longjmp(resume, 1);
    _cexit();
    __exita(finalStatus);
}

void exit(int status) { __exit(status); }

}
