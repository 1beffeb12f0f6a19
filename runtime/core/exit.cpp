#include <stdio.h>
#include <stdlib.h>
#include "syscall.h"

extern "C" void exit(int status)
{
    fflush(stdout);
    fflush(stderr);
    __exita(status);
}
