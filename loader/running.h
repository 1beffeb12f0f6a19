// What is known of a loaded program while it runs, for the report of a fault
// and for the profile: loader/describe.cpp fills it in from the image, and
// __runningProgram (core/startup.h) points at the one that runs.
#ifndef TOSK_LOADER_RUNNING_H
#define TOSK_LOADER_RUNNING_H

#include <stdint.h>
#include "loader/aout.h"

struct RunningProgram {
    static constexpr unsigned nameSize = 644, pathSize = 1024;
    char name[nameSize];          // the name the program was loaded by
    char path[pathSize];          // its file, from the root (empty when too long): its symbols
    const unsigned char *image;   // its load address: text, then data, then bss
    uint32_t text, data, bss;
    const char *builtFor;         // the other target, when the image was built for it; else null
};

namespace exeload {

// Fills in `program` for a program just loaded into `image`: its name, its
// segments, and the target it was built for when that is not this one.
void describe(RunningProgram &program, const char *name, const void *image, const aout::Header &h);

// The name of the function at `offset` in the image in file `path`, from
// its symbols, with the function's own offset in *start; null when the file
// has no symbols there. Safe in a signal handler: see loader/symbols.cpp.
const char *symbolAt(const char *path, uint32_t offset, uint32_t *start);

}  // namespace exeload

#endif
