# Process entry. The kernel leaves argc at (%esp), argv behind it. Hand the
# stack pointer to __entry with the stack 16-byte aligned at the call.
    .text
    .global _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %esp, %eax
    and $-16, %esp
    sub $12, %esp
    push %eax
    call __entry
    hlt
    .size _start, . - _start

    .section .note.GNU-stack,"",@progbits
