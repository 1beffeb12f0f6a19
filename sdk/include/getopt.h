/* Long options as GNU programs use them, beside POSIX getopt. */
#ifndef _GETOPT_H
#define _GETOPT_H

#include "_getopt.h"

struct option {
    const char *name;
    int has_arg;  /* no_argument, required_argument or optional_argument */
    int *flag;    /* when not null, gets val and the call returns 0 */
    int val;
};

#define no_argument 0
#define required_argument 1
#define optional_argument 2

__BEGIN_DECLS
/* Options and operands are permuted, operands last, unless optstring
 * begins with '+' (stop at the first operand) or '-' (operands come back as
 * option 1 with optarg). */
int getopt_long(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                int *longindex);
/* The same, where "-name" is a long option too unless it is a short one. */
int getopt_long_only(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                     int *longindex);
__END_DECLS

#endif
