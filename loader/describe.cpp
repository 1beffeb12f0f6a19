// What the report of a fault says about a loaded program.
#include <string.h>
#include "loader/running.h"
#include "sys/syscall.h"

namespace {

// The file's path from the root, which a guest's change of directory leaves
// valid: a fault report reads the program's symbols from it. Empty when it
// cannot be had or does not fit.
void fullPath(char *path, size_t size, const char *name)
{
    size_t dir = 0, length = strlen(name);
    if (name[0] != '/') {
        if (__getcwd(path, size) <= 0)
            dir = size;
        else
            dir = strlen(path) + 1;  // and a slash
    }
    if (dir + length >= size) {
        path[0] = 0;
        return;
    }
    if (dir)
        path[dir - 1] = '/';
    memcpy(path + dir, name, length + 1);
}

}  // namespace

void exeload::describe(RunningProgram &program, const char *name, const void *image, const aout::Header &h)
{
    strncpy(program.name, name, sizeof program.name - 1);
    program.name[sizeof program.name - 1] = 0;
    fullPath(program.path, sizeof program.path, name);
    program.image = static_cast<const unsigned char *>(image);
    program.text = h.text;
    program.data = h.data;
    program.bss = h.bss;
    uint8_t machine = aout::machineOf(h.info);
    program.builtFor = machine == aout::machineHere ? nullptr : aout::machineName(machine);
}
