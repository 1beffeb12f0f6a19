/* The compiler's own fixed-width types. GCC's stdint.h hands a hosted build
 * (a guest's) on to the C library's stdint.h, which is this one. */
#ifndef _STDINT_H
#define _STDINT_H
#if __STDC_HOSTED__ && !defined(__clang__)
#include <stdint-gcc.h>
#else
#include_next <stdint.h>
#endif
#endif
