/* Character classes of the C locale, for EOF and 0 to 255. */
#ifndef _CTYPE_H
#define _CTYPE_H

#include "_cdefs.h"

__BEGIN_DECLS
int isalnum(int c);
int isalpha(int c);
int isblank(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);
/* X/Open's, which glibc gives by default too. */
#ifdef __TOSK_MISC_OR_XOPEN
int isascii(int c);
int toascii(int c);
#endif
__END_DECLS

#endif
