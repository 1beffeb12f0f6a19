@ setjmp/longjmp: r4-r11, sp and lr, then d8-d15 (callee-saved VFP registers).
    .syntax unified
    .arm
    .fpu vfpv3-d16
    .text
    .global setjmp
    .type setjmp, %function
setjmp:
    mov ip, sp
    stmia r0!, {r4-r11, ip, lr}
    vstmia r0, {d8-d15}
    mov r0, #0
    bx lr
    .size setjmp, . - setjmp

    .global longjmp
    .type longjmp, %function
longjmp:
    ldmia r0!, {r4-r11, ip, lr}
    vldmia r0, {d8-d15}
    mov sp, ip
    movs r0, r1
    moveq r0, #1
    bx lr
    .size longjmp, . - longjmp

    .section .note.GNU-stack,"",%progbits
