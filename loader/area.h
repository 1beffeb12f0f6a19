// The program area into which the host loads each command's guest, and the
// guest's entry point there.
#ifndef TOSK_LOADER_AREA_H
#define TOSK_LOADER_AREA_H

constexpr unsigned long programAreaSize = 5000000;

// A guest's entry point: called with the services table's address.
typedef int (*GuestEntry)(void *services);

#endif
