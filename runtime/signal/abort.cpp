#include <signal.h>
#include <stdlib.h>

// A handler for SIGABRT that returns still ends the run with status 1.
extern "C" void abort(void)
{
    raise(SIGABRT);
    exit(1);
}
