#include <stdio.h>
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

extern "C" int remove(const char *name)
{
    int r = __remove(name);
    if (r < 0)
        storeKernelError(r);
    return r < 0 ? -1 : 0;
}
