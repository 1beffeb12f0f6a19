/* One trampoline for each function slot of the services table; the file that
 * includes this defines the assembler macro `trampoline index, name` for its
 * target. The other kinds of slot hold no function and get none. */
#include "services/slots.h"

#define TOSK_SLOT(index, name, kind, type) TRAMPOLINE_##kind(index, name)
#define TRAMPOLINE_FUNC(index, name) trampoline index, name;
#define TRAMPOLINE_NUMBER(index, name)
#define TRAMPOLINE_DATA(index, name)
#define TRAMPOLINE_STREAM(index, name)
#define TRAMPOLINE_NONE(index, name)
TOSK_SLOTS
#undef TOSK_SLOT
