#include <stdio.h>
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

extern "C" int rename(const char *oldname, const char *newname)
{
    int r = __rename(oldname, newname);
    if (r < 0)
        storeKernelError(r);
    return r < 0 ? -1 : 0;
}
