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

# long __syscall4(long number, long a, long b, long c, long d)
# The same for the few calls that take a fourth argument, in esi (also
# callee-saved).
    .global __syscall4
    .type __syscall4, @function
__syscall4:
    push %ebx
    push %esi
    mov 12(%esp), %eax
    mov 16(%esp), %ebx
    mov 20(%esp), %ecx
    mov 24(%esp), %edx
    mov 28(%esp), %esi
    call *__kernelEntry
    pop %esi
    pop %ebx
    ret
    .size __syscall4, . - __syscall4

# long __syscall6(long number, long a, long b, long c, long d, long e, long f)
# mmap2's six arguments: the last three in esi, edi and ebp, all callee-saved.
# The vDSO's entry keeps ebp on the user stack, where the kernel reads it.
    .global __syscall6
    .type __syscall6, @function
__syscall6:
    push %ebx
    push %esi
    push %edi
    push %ebp
    mov 20(%esp), %eax
    mov 24(%esp), %ebx
    mov 28(%esp), %ecx
    mov 32(%esp), %edx
    mov 36(%esp), %esi
    mov 40(%esp), %edi
    mov 44(%esp), %ebp
    call *__kernelEntry
    pop %ebp
    pop %edi
    pop %esi
    pop %ebx
    ret
    .size __syscall6, . - __syscall6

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
