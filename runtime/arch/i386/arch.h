/* 32-bit x86 Linux.
 * System calls: number in eax, arguments in ebx, ecx, edx, esi, edi, ebp,
 * `int $0x80` or the vDSO's entry, result in eax. Callee-saved: ebx, esi, edi, ebp, esp. */
#ifndef _TOSK_ARCH_H
#define _TOSK_ARCH_H

#define TOSK_ARCH_NAME "i386"

#ifdef __cplusplus
#include <stddef.h>

// Where a signal interrupted the process: eip in the kernel's ucontext
// record, whose five words of flags, link and signal stack come before the
// registers gs, fs, es, ds, edi, esi, ebp, esp, ebx, edx, ecx, eax, trapno,
// err and eip.
inline unsigned long interruptedAt(const void *context)
{
    return static_cast<const unsigned long *>(context)[19];
}

// The stack pointer where a signal interrupted the process: esp.
inline unsigned long interruptedStack(const void *context)
{
    return static_cast<const unsigned long *>(context)[12];
}

// x86 keeps no return address in a register, and code built without frame
// pointers leaves no chain to follow: there is none to report.
inline unsigned long interruptedReturn(const void *)
{
    return 0;
}

// The routine __syscall calls: the kernel's vDSO entry from the auxiliary
// vector, or __syscallInterrupt when the process was given none.
extern "C" void *__kernelEntry;
extern "C" void __syscallInterrupt();

// The kernel's hardware capability bits (AT_HWCAP: on x86, what cpuid's
// leaf 1 reports in edx), 0 until the process entry has read them.
extern "C" unsigned long __hwcap;

// Whether the processor's string instructions (rep movsb, rep stosb) move
// long blocks faster than any loop (ERMS, which the kernel's bits leave out:
// cpuid's leaf 7 tells), false until the process entry has asked.
extern "C" bool __fastStrings;
bool fastStringsByCpuid();

// Keeps what this target needs of the kernel's auxiliary vector; the process
// entry calls it for every entry before the first system call.
inline void noteAuxiliary(unsigned long type, unsigned long value)
{
    if (type == 32)  // AT_SYSINFO
        __kernelEntry = reinterpret_cast<void *>(value);
    if (type == 16) {  // AT_HWCAP
        __hwcap = value;
        __fastStrings = fastStringsByCpuid();
    }
}

// 16-byte blocks through SSE2, where the processor has it: memset and memchr
// use them for long runs (the blocks 16-byte aligned and n a multiple of
// 16), the string functions below for every string. memcpy hands them its
// runs of whole 64-byte units past its first word, memmove its overlapping
// runs of at least 16 bytes; long runs of all three go to the string
// instructions where __fastStrings says so (bulk.cpp).
#define TOSK_SIMD 16
#define TOSK_SIMD_COPY 64
#define TOSK_SIMD_MOVE 16
namespace simd {
inline bool available() { return __hwcap & 1ul << 26; }  // SSE2
void fill(unsigned char *d, unsigned char b, size_t n);
void copy(unsigned char *d, const unsigned char *s, size_t n);
void move(unsigned char *d, const unsigned char *s, size_t n);
// The string functions, str.h's loops in 16-byte units.
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strcpy(char *d, const char *s);
// The first byte equal to b in p[0..n), or null. Reads whole aligned blocks
// and stops in the 64-byte aligned group that holds the match, so it never
// touches a page beyond the match.
const unsigned char *find(const unsigned char *p, unsigned char b, size_t n);
}
#endif

#endif
