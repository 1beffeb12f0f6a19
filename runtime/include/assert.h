/* No include guard: assert follows NDEBUG at each inclusion, as C requires. */
#include "_cdefs.h"

#undef assert
#ifdef NDEBUG
#define assert(e) ((void)0)
#else
#define assert(e) ((e) ? (void)0 : _assert(#e, __FILE__, __LINE__))
#endif

#ifndef _TOSK_ASSERT_DECL
#define _TOSK_ASSERT_DECL
__BEGIN_DECLS
/* Writes the failed expression, file and line to standard error, then aborts. */
__NORETURN void _assert(const char *expression, const char *file, int line);
__END_DECLS
#endif
