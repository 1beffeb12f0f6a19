#ifndef _SETJMP_H
#define _SETJMP_H

#include "_cdefs.h"

/* Room for what either ABI's callee must preserve: on armhf r4-r11, sp, lr and
 * d8-d15 (26 words); on i386 ebx, esi, edi, ebp, esp and the return address. */
typedef unsigned long long jmp_buf[13];

__BEGIN_DECLS
int setjmp(jmp_buf env) __attribute__((returns_twice));
__NORETURN void longjmp(jmp_buf env, int value);
__END_DECLS

#endif
