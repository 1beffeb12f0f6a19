/* A guest loader's announcement of a program it has loaded: a function that
 * does nothing, as the host's own of the same name, where a debugger breaks
 * to load the program's symbols at its area (tosk-gdb finds it through the
 * loader's symbols). The asm keeps the arguments the debugger reads. */
#include <tosk.h>

void __tosk_program_loaded(const char *path, const void *area, unsigned size)
{
    __asm__ volatile("" : : "r"(path), "r"(area), "r"(size) : "memory");
}
