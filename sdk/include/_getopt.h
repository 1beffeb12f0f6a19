/* getopt and its variables: declared by <unistd.h> and by <getopt.h>. */
#ifndef _TOSK_GETOPT_POSIX_H
#define _TOSK_GETOPT_POSIX_H

#include "_cdefs.h"

__BEGIN_DECLS
extern char *optarg;
extern int optind, opterr, optopt;
int getopt(int argc, char *const argv[], const char *optstring);
__END_DECLS

#endif
