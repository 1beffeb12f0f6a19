// The a.out loader: places an OMAGIC image's text, data and zeroed bss in a
// load area, relocates it to the area's address and returns its entry point.
#ifndef TOSK_LOADER_EXELOAD_H
#define TOSK_LOADER_EXELOAD_H

#include <stdio.h>

// A guest's entry point: called with the services table's address.
typedef int (*GuestEntry)(void *services);

// Loads the file `name` into *area (the caller's program area), or, when
// *area is null, into an area the loader allocates and stores there on
// success. Returns 0 with *entry set, or 1 on any failure.
int exeloadDoload(GuestEntry *entry, const char *name, void **area);

// The a.out reader on an open stream: 0 loaded; 1 not an OMAGIC image or no
// readable header (nothing printed); 2 an image that failed to load (a
// message has been printed).
int exeloadLoadAout(GuestEntry *entry, FILE *stream, void **area);

#endif
