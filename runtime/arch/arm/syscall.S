@ long __syscall(long number, long a, long b, long c)
@ Moves the call number into r7 (which it preserves) and the three arguments
@ into r0-r2, then enters the kernel.
    .syntax unified
    .arm
    .text
    .global __syscall
    .type __syscall, %function
__syscall:
    push {r7, lr}
    mov r7, r0
    mov r0, r1
    mov r1, r2
    mov r2, r3
    svc 0
    pop {r7, pc}
    .size __syscall, . - __syscall

@ long __syscall4(long number, long a, long b, long c, long d)
@ The same for the few calls that take a fourth argument, which arrives on
@ the stack and goes to r3.
    .global __syscall4
    .type __syscall4, %function
__syscall4:
    push {r7, lr}
    mov r7, r0
    mov r0, r1
    mov r1, r2
    mov r2, r3
    ldr r3, [sp, #8]
    svc 0
    pop {r7, pc}
    .size __syscall4, . - __syscall4

@ long __syscall6(long number, long a, long b, long c, long d, long e, long f)
@ mmap2's six arguments: d, e and f arrive on the stack and go to r3, r4 and
@ r5, which it preserves.
    .global __syscall6
    .type __syscall6, %function
__syscall6:
    push {r4, r5, r7, lr}
    mov r7, r0
    mov r0, r1
    mov r1, r2
    mov r2, r3
    ldr r3, [sp, #16]
    ldr r4, [sp, #20]
    ldr r5, [sp, #24]
    svc 0
    pop {r4, r5, r7, pc}
    .size __syscall6, . - __syscall6

    .section .note.GNU-stack,"",%progbits
