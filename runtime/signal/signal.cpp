#include <errno.h>
#include <signal.h>
#include "internal/sig.h"

// Returns what the entry held, SIG_DFL and SIG_IGN included, as C says.
extern "C" __sighandler_t signal(int n, __sighandler_t handler)
{
    if (!sig::valid(n)) {
        errno = EINVAL;
        return SIG_ERR;
    }
    __sighandler_t old = sig::handlers[n];
    sig::handlers[n] = handler;
    return old;
}
