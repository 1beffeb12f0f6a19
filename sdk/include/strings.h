/* Case-blind comparison and ffs, with the old BSD names for memory and
 * string functions that older programs still call. */
#ifndef _STRINGS_H
#define _STRINGS_H

#include "_cdefs.h"
#include <stddef.h>

__BEGIN_DECLS
/* Compare as if both were lower case, in the C locale. */
int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, size_t n);
/* The position of the lowest bit set, counting from 1; 0 for none. */
int ffs(int i);

/* bzero is memset to 0, bcopy memmove with its operands swapped, bcmp
 * memcmp (any non-zero for a difference), index strchr, rindex strrchr. */
void bzero(void *s, size_t n);
void bcopy(const void *src, void *dst, size_t n);
int bcmp(const void *a, const void *b, size_t n);
char *index(const char *s, int c);
char *rindex(const char *s, int c);
__END_DECLS

#endif
