#ifndef _LOCALE_H
#define _LOCALE_H

#include "_cdefs.h"
#include <stddef.h>

#define LC_ALL 0
#define LC_COLLATE 1
#define LC_CTYPE 2
#define LC_MONETARY 3
#define LC_NUMERIC 4
#define LC_TIME 5

__BEGIN_DECLS
/* Only the "C" locale exists. */
char *setlocale(int category, const char *locale);
__END_DECLS

#endif
