/* 32-bit ARM Linux, EABI hard-float.
 * System calls: number in r7, arguments in r0-r6, `svc 0`, result in r0.
 * Callee-saved: r4-r11, sp, d8-d15. */
#ifndef _TOSK_ARCH_H
#define _TOSK_ARCH_H

#define TOSK_ARCH_NAME "arm"

#ifdef __cplusplus
#include <stddef.h>

// Where a signal interrupted the process: the pc in the kernel's ucontext
// record, whose five words of flags, link and signal stack come before
// sigcontext's trap_no, error_code, oldmask, r0-r10, fp, ip, sp, lr and pc.
inline unsigned long interruptedAt(const void *context)
{
    return static_cast<const unsigned long *>(context)[23];
}

// The return address of a function that the signal interrupted: lr, the
// word before pc in the ucontext record.
inline unsigned long interruptedReturn(const void *context)
{
    return static_cast<const unsigned long *>(context)[22];
}

// The stack pointer where a signal interrupted the process: sp, the word
// before lr.
inline unsigned long interruptedStack(const void *context)
{
    return static_cast<const unsigned long *>(context)[21];
}

// The kernel's hardware capability bits (AT_HWCAP), 0 until the process entry
// has read them.
extern "C" unsigned long __hwcap;

// Keeps what this target needs of the kernel's auxiliary vector; the process
// entry calls it for every entry before the first system call.
inline void noteAuxiliary(unsigned long type, unsigned long value)
{
    if (type == 16)  // AT_HWCAP
        __hwcap = value;
}

// 64-byte blocks through NEON, where the processor has it: memcpy hands
// them its long copies (any alignment, n a multiple of 64), memmove its
// overlapping runs of at least 64 bytes (any alignment and length).
#define TOSK_SIMD_COPY 64
#define TOSK_SIMD_MOVE 64
namespace simd {
bool available();
void copy(unsigned char *d, const unsigned char *s, size_t n);
void move(unsigned char *d, const unsigned char *s, size_t n);
}
#endif

#endif
