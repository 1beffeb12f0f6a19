// What both front ends, tosk and tosk-run, do with a loaded guest.
#ifndef TOSK_HOST_GUEST_H
#define TOSK_HOST_GUEST_H

#include "loader/exeload.h"
#include "services/host.h"

// Runs the guest loaded into `area` from the file `name` with the services
// table (or a traced copy of it), with the host's report of a fault
// (host/faultreport.h) naming it while it runs, and when it returns takes
// the streams' buffers out of its area. Returns its result; freeing the area
// is the caller's.
int runGuest(GuestEntry entry, const char *name, void *area, const aout::Header &header,
             HostServices *table = &services::table);

// Called with each program just loaded, before it runs, and doing nothing:
// a debugger breaks here to load the program's symbols at `area` (what
// dynamic linkers do for libraries). `path` is the image's file from the
// root, `size` its text, data and bss.
extern "C" void __tosk_program_loaded(const char *path, const void *area, unsigned size);

#endif
