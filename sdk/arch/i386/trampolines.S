# The guest library's standard functions: each jumps through its slot of the
# services table with the caller's arguments and return address untouched,
# so variadic calls arrive exactly as made. Only eax (call-clobbered, no
# argument in it) is used. Weak, so that a guest's own function of the same
# name takes the trampoline's place.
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

#include "sdk/arch/trampolines.h"

    .section .note.GNU-stack,"",@progbits
