# Process entry. The kernel leaves argc at (%esp), then argv, a null pointer,
# the environment, a null pointer and the auxiliary vector. Note the kernel's
# fast system-call entry from the auxiliary vector (AT_SYSINFO) for
# __syscall, then hand the stack pointer to __entry with the stack 16-byte
# aligned at the call.
    .set AT_NULL, 0
    .set AT_SYSINFO, 32

    .text
    .global _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %esp, %eax
    mov (%eax), %ecx
    lea 8(%eax,%ecx,4), %edx        # the environment
1:  mov (%edx), %ecx
    add $4, %edx
    test %ecx, %ecx
    jnz 1b
2:  mov (%edx), %ecx                # auxiliary entries: type, value
    cmp $AT_NULL, %ecx
    je 3f
    add $8, %edx
    cmp $AT_SYSINFO, %ecx
    jne 2b
    mov -4(%edx), %ecx
    mov %ecx, __kernelEntry
3:  and $-16, %esp
    sub $12, %esp
    push %eax
    call __entry
    hlt
    .size _start, . - _start

    .section .note.GNU-stack,"",@progbits
