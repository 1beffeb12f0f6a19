/* Conversions of the greatest-width integers, and printf's and scanf's
 * length modifiers for the fixed-width types of both 32-bit targets. */
#ifndef _INTTYPES_H
#define _INTTYPES_H

#include "_cdefs.h"
#include <stdint.h>

/* Both results of one imaxdiv; quot * den + rem gives back num. */
typedef struct { intmax_t quot, rem; } imaxdiv_t;

__BEGIN_DECLS
intmax_t strtoimax(const char *s, char **end, int base);
/* A minus sign is accepted and negates in the unsigned type, so "-1" gives UINTMAX_MAX without an
   error. A value out of range also gives UINTMAX_MAX, but with ERANGE in errno, so clear errno
   before the call to tell them apart. */
uintmax_t strtoumax(const char *s, char **end, int base);
/* INTMAX_MIN must not be passed: its magnitude is one more than INTMAX_MAX. */
intmax_t imaxabs(intmax_t n);
/* The quotient is cut toward zero and the remainder takes the sign of num: -7 by 2 gives -3 and
   -1. den must not be 0, nor -1 with INTMAX_MIN. */
imaxdiv_t imaxdiv(intmax_t num, intmax_t den);
__END_DECLS

#define PRId8 "d"
#define PRId16 "d"
#define PRId32 "d"
#define PRId64 "lld"
#define PRIi8 "i"
#define PRIi16 "i"
#define PRIi32 "i"
#define PRIi64 "lli"
#define PRIu8 "u"
#define PRIu16 "u"
#define PRIu32 "u"
#define PRIu64 "llu"
#define PRIo8 "o"
#define PRIo16 "o"
#define PRIo32 "o"
#define PRIo64 "llo"
#define PRIx8 "x"
#define PRIx16 "x"
#define PRIx32 "x"
#define PRIx64 "llx"
#define PRIX8 "X"
#define PRIX16 "X"
#define PRIX32 "X"
#define PRIX64 "llX"
#define PRIdMAX "lld"
#define PRIiMAX "lli"
#define PRIuMAX "llu"
#define PRIxMAX "llx"
#define PRIXMAX "llX"
#define PRIoMAX "llo"
#define PRIdPTR "d"
#define PRIiPTR "i"
#define PRIuPTR "u"
#define PRIxPTR "x"
#define PRIXPTR "X"
#define PRIoPTR "o"

#define SCNd8 "hhd"
#define SCNd16 "hd"
#define SCNd32 "d"
#define SCNd64 "lld"
#define SCNi8 "hhi"
#define SCNi16 "hi"
#define SCNi32 "i"
#define SCNi64 "lli"
#define SCNu8 "hhu"
#define SCNu16 "hu"
#define SCNu32 "u"
#define SCNu64 "llu"
#define SCNx8 "hhx"
#define SCNx16 "hx"
#define SCNx32 "x"
#define SCNx64 "llx"
#define SCNo8 "hho"
#define SCNo16 "ho"
#define SCNo32 "o"
#define SCNo64 "llo"
#define SCNdMAX "lld"
#define SCNiMAX "lli"
#define SCNuMAX "llu"
#define SCNxMAX "llx"
#define SCNoMAX "llo"
#define SCNdPTR "d"
#define SCNiPTR "i"
#define SCNuPTR "u"
#define SCNxPTR "x"
#define SCNoPTR "o"

#endif
