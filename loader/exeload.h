// The a.out loader: places an OMAGIC image's text, data and zeroed bss in a
// load area, relocates it to the area's address and returns its entry point.
#ifndef TOSK_LOADER_EXELOAD_H
#define TOSK_LOADER_EXELOAD_H

#include <stdio.h>
#include "aout.h"
#include "fault.h"

// A guest's entry point: called with the services table's address.
typedef int (*GuestEntry)(void *services);

// Loads the file `name` into *area (the caller's program area), or, when
// *area is null, into an area the loader allocates and stores there on
// success. Returns 0 with *entry set, and the image's header in *header
// when that is given, or 1 on any failure.
int exeloadDoload(GuestEntry *entry, const char *name, void **area, aout::Header *header = nullptr);

// The a.out reader on an open stream: 0 loaded; 1 not an OMAGIC image or no
// readable header (nothing printed); 2 an image that failed to load (a
// message has been printed).
int exeloadLoadAout(GuestEntry *entry, FILE *stream, void **area, aout::Header *header = nullptr);

// What the report of a fault names about a program just loaded into
// `image`: its name, its segments, and the target it was built for when
// that is not this one.
void exeloadDescribe(RunningProgram &program, const char *name, const void *image, const aout::Header &h);

#endif
