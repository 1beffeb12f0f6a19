// The services table of a traced run (tosk-run --trace).
#ifndef TOSK_HOST_TRACE_H
#define TOSK_HOST_TRACE_H

#include <stddef.h>
#include "services/services.h"

namespace trace {
// A copy of the services table whose function slots write a line to fd for
// each call: the depth, the slot's name, its arguments by their types, its
// result. Pointers into [area, area + size) show as offsets into it. The
// first write to fd that fails is reported on standard error, naming the
// trace's file `name` and the words that `cause` gives for the error (or
// its number, where it gives null).
HostServices *table(int fd, const char *name, const char *(*cause)(int error), const void *area, size_t size);
}

#endif
