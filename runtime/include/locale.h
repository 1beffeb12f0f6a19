/*
 * Declares the locale interface: the categories setlocale takes and the number and money
 * conventions localeconv returns.
 */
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

struct lconv {
    char *decimal_point, *thousands_sep, *grouping, *mon_decimal_point, *mon_thousands_sep,
        *mon_grouping, *positive_sign, *negative_sign, *currency_symbol, *int_curr_symbol;
    /* CHAR_MAX in one of these means that the locale gives no value, so test for it first. */
    char frac_digits, p_cs_precedes, n_cs_precedes, p_sep_by_space, n_sep_by_space, p_sign_posn,
        n_sign_posn, int_frac_digits, int_p_cs_precedes, int_n_cs_precedes, int_p_sep_by_space,
        int_n_sep_by_space, int_p_sign_posn, int_n_sign_posn;
};

__BEGIN_DECLS
/* Only the "C" locale exists. */
char *setlocale(int category, const char *locale);
/* The structure belongs to the library: callers must not modify it. */
struct lconv *localeconv(void);
__END_DECLS

#endif
