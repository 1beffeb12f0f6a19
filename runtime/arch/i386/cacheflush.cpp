#include "sys/syscall.h"

// x86 keeps instruction fetch coherent with data writes by itself.
extern "C" void __flush_icache(void *, unsigned long) {}
