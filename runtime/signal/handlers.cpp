#include <stdlib.h>
#include "sig.h"

namespace sig {

__sighandler_t handlers[count] = {defaultHandler, defaultHandler, defaultHandler, defaultHandler,
                                  defaultHandler, defaultHandler, defaultHandler};

void defaultHandler(int n)
{
    handlers[n] = defaultHandler;
    if (n == SIGABRT)
        exit(1);
}

}  // namespace sig
