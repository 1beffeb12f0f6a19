// Process entry: make the pool executable, run the start-up, end the process.
// Also the pool's one alternative: a mapping for a heap larger than it.
#include "core/startup.h"
#include "internal/pool.h"
#include "sys/syscall.h"

extern "C" {

unsigned char __poolArray[pool::arraySize];
unsigned char *__poolPtr = __poolArray;
unsigned long __poolLength = pool::length;

void *__allocmem(unsigned long) { return __poolPtr; }

int __poolMap(unsigned long length)
{
    long r = __mmap2(nullptr, length, PROT_READ_WRITE_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (static_cast<unsigned long>(r) >= -4095ul)
        return static_cast<int>(r);
    __poolPtr = reinterpret_cast<unsigned char *>(r);
    __poolLength = length;
    return 0;
}

// Called by the arch's _start with the initial stack: argc, argv and a null
// pointer, the environment and a null pointer, then the auxiliary vector's
// pairs of type and value up to type 0.
[[noreturn]] void __entry(long *stack)
{
    int argc = static_cast<int>(stack[0]);
    char **argv = reinterpret_cast<char **>(stack + 1);
    char **env = argv + argc + 1;
    while (*env)
        env++;
    for (unsigned long *aux = reinterpret_cast<unsigned long *>(env + 1); aux[0]; aux += 2)
        noteAuxiliary(aux[0], aux[1]);

    // The first granule boundary above the array's start: one granule further
    // on when the array itself starts on a boundary.
    unsigned long p = reinterpret_cast<unsigned long>(__poolArray) + pool::granule;
    __poolPtr = reinterpret_cast<unsigned char *>(p - p % pool::granule);

    int r = __mprotect(__poolPtr, pool::length, PROT_READ_WRITE_EXEC);
    if (r != 0)
        __exita(r);
    __exita(__start(argc, argv));
}

}
