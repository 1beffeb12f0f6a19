# The guest library's standard functions: each jumps through its slot of the
# services table with the caller's arguments and return address untouched,
# so variadic calls arrive exactly as made. Only eax (call-clobbered, no
# argument in it) is used. Weak, so that a guest's own function of the same
# name takes the trampoline's place.
#include "slots.h"

    .text

    .macro trampoline index, name
    .weak \name
    .type \name, @function
    .p2align 2
\name:
    mov __tosk_services, %eax
    jmp *4 * \index(%eax)
    .size \name, . - \name
    .endm

#define TOSK_SLOT(index, name, kind, type) TRAMPOLINE_##kind(index, name)
#define TRAMPOLINE_FUNC(index, name) trampoline index, name;
#define TRAMPOLINE_NUMBER(index, name)
#define TRAMPOLINE_DATA(index, name)
#define TRAMPOLINE_STREAM(index, name)
#define TRAMPOLINE_NONE(index, name)
TOSK_SLOTS

    .section .note.GNU-stack,"",@progbits
