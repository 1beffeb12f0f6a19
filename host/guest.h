// What both front ends, tosk and tosk-run, do with a loaded guest.
#ifndef TOSK_HOST_GUEST_H
#define TOSK_HOST_GUEST_H

#include "loader/exeload.h"

// Runs the guest loaded into `area` from the file `name` with the services
// table, names it in the report of a fault while it runs, and when it
// returns takes the streams' buffers out of its area. Returns its result;
// freeing the area is the caller's.
int runGuest(GuestEntry entry, const char *name, void *area, const aout::Header &header);

#endif
