#include <signal.h>
#include "internal/sig.h"

namespace sig {
unsigned held;
}

extern "C" int raise(int n)
{
    if (!sig::valid(n))
        return -1;
    __sighandler_t handler = sig::handlers[n];
    if (handler == SIG_IGN)
        return 0;
    // Raised again while its handler runs, a signal gets what its default
    // handler does, as if C's reset to SIG_DFL had happened on the way in;
    // the entry keeps the handler for later raises.
    unsigned bit = 1u << n;
    if (sig::held & bit) {
        sig::defaultAction(n);
        return 0;
    }
    sig::held |= bit;
    (handler == SIG_DFL ? sig::defaultHandler : handler)(n);
    sig::held &= ~bit;
    return 0;
}
