#include <stdlib.h>
#include "internal/sig.h"

namespace sig {

__sighandler_t handlers[count] = {defaultHandler, defaultHandler, defaultHandler, defaultHandler,
                                  defaultHandler, defaultHandler, defaultHandler};

// A guest may call it with any number, having got it back from signal.
void defaultHandler(int n)
{
    if (!valid(n))
        return;
    handlers[n] = defaultHandler;
    defaultAction(n);
}

void defaultAction(int n)
{
    if (n == SIGABRT)
        exit(1);
}

}  // namespace sig
