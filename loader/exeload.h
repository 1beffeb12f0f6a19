// The a.out loader: places an OMAGIC image's text, data and zeroed bss in a
// load area, relocates it to the area's address and returns its entry point.
#ifndef TOSK_LOADER_EXELOAD_H
#define TOSK_LOADER_EXELOAD_H

#include <stdint.h>
#include <stdio.h>
#include "loader/aout.h"
#include "loader/area.h"
#include "loader/running.h"

namespace exeload {

// Why a load failed. The front ends' words for each are host/loadfailure.cpp's.
enum class Failure {
    none,
    notOpened,         // fopen failed: `error` holds the kernel's result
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

// A load's outcome, with what a message about it needs. The loader itself
// writes nothing.
struct Outcome {
    Failure failure = Failure::none;
    uint32_t size = 0;  // noTable: the table's size
    int error = 0;      // notOpened: the kernel's negated error number
};

// Loads the file `name` into *area (the caller's program area), or, when
// *area is null, into an area the loader allocates and stores there on
// success. On success *entry is set, and *header when it is given; on a
// failure neither they nor *area change, and everything taken is released.
Outcome loadFile(GuestEntry *entry, const char *name, void **area, aout::Header *header = nullptr);

// The same from an open stream, from its start: reads and checks the
// header, places text, data and zeroed bss, and relocates them. A stream
// that cannot seek to its start fails as notAout.
Outcome loadStream(GuestEntry *entry, FILE *stream, void **area, aout::Header *header = nullptr);

}  // namespace exeload

#endif
