#include <stdlib.h>
#include "syscall.h"

extern "C" void exit(int status) { __exita(status); }
