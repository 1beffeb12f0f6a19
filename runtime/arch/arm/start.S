@ Process entry. The kernel leaves argc at [sp], argv behind it. Hand the
@ stack pointer to __entry with an 8-byte aligned stack and no return address.
    .syntax unified
    .arm
    .text
    .global _start
    .type _start, %function
_start:
    mov fp, #0
    mov lr, #0
    mov r0, sp
    bic sp, sp, #15
    bl __entry
    .size _start, . - _start

@ Bind libgcc's zero-divisor hooks to ours (idiv0.cpp) before the archive
@ scan meets libgcc's own versions, which would call raise.
    .reloc _start, R_ARM_NONE, __aeabi_idiv0
    .reloc _start, R_ARM_NONE, __aeabi_ldiv0

    .section .note.GNU-stack,"",%progbits
