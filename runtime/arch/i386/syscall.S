# long __syscall(long number, long a, long b, long c)
# ebx is callee-saved in the C ABI but carries the first kernel argument.
# The call goes through __kernelEntry: the kernel's own entry routine in the
# vDSO when the process was given one (it uses sysenter or syscall, several
# times cheaper than a software interrupt), else __syscallInterrupt. Both
# take and return the same registers.
    .text
    .global __syscall
    .type __syscall, @function
__syscall:
    push %ebx
    mov 8(%esp), %eax
    mov 12(%esp), %ebx
    mov 16(%esp), %ecx
    mov 20(%esp), %edx
    call *__kernelEntry
    pop %ebx
    ret
    .size __syscall, . - __syscall

    .global __syscallInterrupt
    .type __syscallInterrupt, @function
__syscallInterrupt:
    int $0x80
    ret
    .size __syscallInterrupt, . - __syscallInterrupt

    .data
    .global __kernelEntry
    .balign 4
__kernelEntry:
    .long __syscallInterrupt

    .section .note.GNU-stack,"",@progbits
