// What the report of a fault says about a loaded program.
#include <string.h>
#include "exeload.h"

void exeloadDescribe(RunningProgram &program, const char *name, const void *image, const aout::Header &h)
{
    strncpy(program.name, name, sizeof program.name - 1);
    program.name[sizeof program.name - 1] = 0;
    program.image = static_cast<const unsigned char *>(image);
    program.text = h.text;
    program.data = h.data;
    program.bss = h.bss;
    uint8_t machine = aout::machineOf(h.info);
    program.builtFor = machine == aout::machineHere ? nullptr : aout::machineName(machine);
}
