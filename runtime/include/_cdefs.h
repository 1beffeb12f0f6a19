/* Shared by our standard headers: C linkage when included from C++. */
#ifndef _TOSK_CDEFS_H
#define _TOSK_CDEFS_H

#ifdef __cplusplus
#define __BEGIN_DECLS extern "C" {
#define __END_DECLS }
#define __NORETURN [[noreturn]]
#else
#define __BEGIN_DECLS
#define __END_DECLS
#define __NORETURN _Noreturn
#endif

#endif
