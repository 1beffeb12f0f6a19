// The a.out loader: places an OMAGIC image's text, data and zeroed bss in a
// load area, relocates it to the area's address and returns its entry point.
#ifndef TOSK_LOADER_EXELOAD_H
#define TOSK_LOADER_EXELOAD_H

#include <stdint.h>
#include <stdio.h>
#include "loader/aout.h"
#include "loader/area.h"
#include "core/fault.h"

namespace exeload {

// Why a load failed, for each front end to say in its own words.
enum class Failure {
    none,
    notOpened,         // fopen failed: errno holds the kernel's result
    unseekable,        // a FIFO or a terminal, which cannot seek to its start
    notAout,           // no whole header, or not an a.out magic number
    zmagic, nmagic, qmagic,
    tooLarge,          // text + data + bss beyond the area
    partialRecord,     // a relocation table size that is no multiple of 8
    entryOutside,      // the entry offset beyond the image
    noArea,            // no memory for an area the loader allocates
    readText, readData,
    noTable,           // no memory for a relocation table of `size` bytes
    readTextRelocs, readDataRelocs,
    textRelocOutside, dataRelocOutside,
};

struct Outcome {
    Failure failure = Failure::none;
    uint32_t size = 0;
};

// Loads the file `name` into *area (the caller's program area), or, when
// *area is null, into an area the loader allocates and stores there on
// success. On success *entry is set, and *header when it is given; on a
// failure neither they nor *area change, and everything taken is released.
Outcome load(GuestEntry *entry, const char *name, void **area, aout::Header *header);

// The same on an open stream, read from its start.
Outcome read(GuestEntry *entry, FILE *stream, void **area, aout::Header *header);

}  // namespace exeload

// The loader's two entry points, with C linkage: the fuzz harness binds them
// by name.
extern "C" {
// tosk's loader: exeload::load, printing the host's message for a failure.
// Returns 0 loaded, or 1.
int exeloadDoload(GuestEntry *entry, const char *name, void **area, aout::Header *header = nullptr);

// The a.out reader on an open stream: 0 loaded; 1 not an OMAGIC image or no
// readable header (nothing printed); 2 an image that failed to load (a
// message has been printed).
int exeloadLoadAout(GuestEntry *entry, FILE *stream, void **area, aout::Header *header = nullptr);
}

// What the report of a fault names about a program just loaded into
// `image`: its name, its segments, and the target it was built for when
// that is not this one.
void exeloadDescribe(RunningProgram &program, const char *name, const void *image, const aout::Header &h);

// The name of the function at `offset` in the image in file `path`, from
// its symbols, with the function's own offset in *start; null when the file
// has no symbols there. Safe in a signal handler: see loader/symbols.cpp.
const char *exeloadSymbolAt(const char *path, uint32_t offset, uint32_t *start);

#endif
