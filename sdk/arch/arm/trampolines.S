@ The guest library's standard functions: each jumps through its slot of the
@ services table with the caller's arguments and return address untouched,
@ so variadic calls arrive exactly as made. Only ip (r12, the AAPCS scratch
@ register between calls) is used. Thumb, like the compiler's default code,
@ so that tail calls need no interworking veneer. Weak, so that a guest's
@ own function of the same name takes the trampoline's place.
    .syntax unified
    .thumb
    .text

    .macro trampoline index, name
    .weak \name
    .type \name, %function
    .p2align 2
    .thumb_func
\name:
    ldr ip, .Lservices
    ldr ip, [ip]
    ldr ip, [ip, #4 * \index]
    bx ip
    .size \name, . - \name
    .endm

#include "sdk/arch/trampolines.h"

    .p2align 2
.Lservices:
    .word __tosk_services

    .section .note.GNU-stack,"",%progbits
