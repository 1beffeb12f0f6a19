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

/* __TOSK_MISC: a guest's headers give the names beyond ISO C that glibc's
 * give in its default dialect, under the same rule: unless the program asks
 * for strict ISO C (-std=c11) or for a POSIX or X/Open level alone, and
 * always with _DEFAULT_SOURCE, _GNU_SOURCE, _BSD_SOURCE or _SVID_SOURCE.
 * Define these before the first header, as for glibc. The host's own code
 * has none of the names. */
#if defined(__tosk__) &&                                                                                      \
    (defined(_DEFAULT_SOURCE) || defined(_GNU_SOURCE) || defined(_BSD_SOURCE) || defined(_SVID_SOURCE) ||     \
     !(defined(__STRICT_ANSI__) || defined(_ISOC99_SOURCE) || defined(_ISOC11_SOURCE) ||                      \
       defined(_ISOC2X_SOURCE) || defined(_POSIX_SOURCE) || defined(_POSIX_C_SOURCE) || defined(_XOPEN_SOURCE)))
#define __TOSK_MISC 1
#endif
/* __TOSK_MISC_OR_XOPEN: the names that glibc gives there and under any
 * X/Open level too. */
#if defined(__TOSK_MISC) || (defined(__tosk__) && defined(_XOPEN_SOURCE))
#define __TOSK_MISC_OR_XOPEN 1
#endif

#endif
