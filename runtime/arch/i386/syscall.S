# long __syscall(long number, long a, long b, long c)
# ebx is callee-saved in the C ABI but carries the first kernel argument.
    .text
    .global __syscall
    .type __syscall, @function
__syscall:
    push %ebx
    mov 8(%esp), %eax
    mov 12(%esp), %ebx
    mov 16(%esp), %ecx
    mov 20(%esp), %edx
    int $0x80
    pop %ebx
    ret
    .size __syscall, . - __syscall

    .section .note.GNU-stack,"",@progbits
