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

    .section .note.GNU-stack,"",%progbits
