/* The guest's view of the host: the services table, the DTA and the host's
 * own services (callable by name, like the standard functions). */
#ifndef TOSK_H
#define TOSK_H

#include "services.h"  /* beside this file when installed */

__BEGIN_DECLS
/* The table that the guest library's functions call through. */
extern HostServices *__tosk_services;

/* Connects the guest library to the table: keeps it for the library's
 * functions and copies the standard streams. crt0 does this before main; a
 * guest linked with -nostartfiles calls it from its _start. */
void tosk_attach(HostServices *services);
__END_DECLS

/* An error number whatever its sign. The stream functions store the
 * kernel's negated number in errno (-2 for a missing file) and the
 * directory services return one, while the rest of the library stores C's
 * positive constants: tosk_errnum(errno) == ENOENT holds for both. */
static __inline__ int tosk_errnum(int error) { return error < 0 ? -error : error; }

#endif
