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

/* Announces a program that the guest has just loaded itself, before it
 * runs: `path` is its image's file (as it was opened), `area` where it lies
 * and `size` its text, data and bss. It does nothing, as the host's own
 * announcement of each program it loads; a debugger breaks there and loads
 * the program's symbols at `area` (tosk-gdb: from the ELF file beside the
 * image). A program loaded at an area that overlaps an earlier one's
 * replaces it. */
void __tosk_program_loaded(const char *path, const void *area, unsigned size);
__END_DECLS

/* An error number whatever its sign. The stream functions store the
 * kernel's negated number in errno (-2 for a missing file) and the
 * directory services return one, while the rest of the library stores C's
 * positive constants: tosk_errnum(errno) == ENOENT holds for both. */
static __inline__ int tosk_errnum(int error) { return error < 0 ? -error : error; }

#endif
