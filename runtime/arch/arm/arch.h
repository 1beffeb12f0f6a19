/* 32-bit ARM Linux, EABI hard-float.
 * System calls: number in r7, arguments in r0-r6, `svc 0`, result in r0.
 * Callee-saved: r4-r11, sp, d8-d15. */
#ifndef _TOSK_ARCH_H
#define _TOSK_ARCH_H

#define TOSK_ARCH_NAME "arm"
#define SYS_clock_gettime 263
#define ARM_NR_cacheflush 0xf0002

#endif
