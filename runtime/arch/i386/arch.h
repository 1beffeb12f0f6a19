/* 32-bit x86 Linux.
 * System calls: number in eax, arguments in ebx, ecx, edx, esi, edi, ebp,
 * `int $0x80`, result in eax. Callee-saved: ebx, esi, edi, ebp, esp. */
#ifndef _TOSK_ARCH_H
#define _TOSK_ARCH_H

#define TOSK_ARCH_NAME "i386"
#define SYS_clock_gettime 265

#endif
