// The math library's two copies on i386 (mk/math.mk): one whose arithmetic
// is the x87's, one whose arithmetic is SSE2's. Each function's entry jumps
// through a word of its own, which the function's first call sets to the
// copy this process runs: SSE2's where cpuid says the processor has it.
#ifndef _TOSK_MATHCOPY_H
#define _TOSK_MATHCOPY_H

// The copy every function runs: -1 until a first call asks cpuid, then 0
// for the x87's, 1 for SSE2's. A test sets it before any call to run the
// x87's copy where the processor has both.
extern "C" int __mathCopy;

// A function's first call: sets its entry's word to the copy's function.
extern "C" void __mathChoose(const void **entry, const void *x87, const void *sse2);

#endif
