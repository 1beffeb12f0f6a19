/* What the compiler predefines for a guest beyond gcc's own: tosk-cc reads
 * this file ahead of every source (-imacros), so it holds macros only. */

/* A guest runs on tosk, not on Unix or Linux: portable code must not take
 * its POSIX or Linux branches, and can test __tosk__ instead. The target's
 * own macros (__arm__, __i386__) stay. */
#undef __unix__
#undef __unix
#undef unix
#undef __linux__
#undef __linux
#undef linux
#undef __gnu_linux__
#define __tosk__ 1

/* What C lets an implementation leave out and a guest's leaves out: there
 * is no <threads.h> and no <complex.h>. <stdatomic.h>, the compiler's own,
 * works: the compiler inlines the lock-free sizes and the guest library has
 * the rest. */
#define __STDC_NO_THREADS__ 1
#define __STDC_NO_COMPLEX__ 1

/* A guest has one thread, so thread-local data is ordinary static data (and
 * the host sets no thread pointer that TLS code could use): the storage
 * class goes, the variable keeps its linkage, scope and initial value. C23
 * spells it thread_local, a keyword; programs that define thread_local for
 * older compilers define it as _Thread_local, as here, so theirs repeats
 * this definition and is no redefinition. */
#define _Thread_local
#define __thread _Thread_local
#if defined __STDC_VERSION__ && __STDC_VERSION__ > 201710L
#define thread_local _Thread_local
#endif
