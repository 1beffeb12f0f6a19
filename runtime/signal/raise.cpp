#include <signal.h>
#include "sig.h"

extern "C" int raise(int n)
{
    if (!sig::valid(n))
        return -1;
    __sighandler_t handler = sig::handlers[n];
    if (handler == SIG_IGN)
        return 0;
    (handler == SIG_DFL ? sig::defaultHandler : handler)(n);
    return 0;
}
