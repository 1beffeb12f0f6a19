/* Signals of the run-time library: a table of seven handlers, 0 to 6, not tied
 * to operating-system signals. abort raises SIGABRT. */
#ifndef _SIGNAL_H
#define _SIGNAL_H

#include "_cdefs.h"

typedef int sig_atomic_t;

__BEGIN_DECLS
typedef void (*__sighandler_t)(int);
#define SIG_DFL ((__sighandler_t)0)
#define SIG_IGN ((__sighandler_t)1)
#define SIG_ERR ((__sighandler_t)-1)

#define SIGINT 0
#define SIGABRT 1
#define SIGFPE 2
#define SIGILL 3
#define SIGSEGV 4
#define SIGTERM 5
#define SIGBREAK 6

__sighandler_t signal(int sig, __sighandler_t handler);
int raise(int sig);
__END_DECLS

#endif
