// The run-time library's signal table: one handler per signal number 0 to 6,
// not connected to operating-system signals.
#ifndef _TOSK_SIG_H
#define _TOSK_SIG_H

#include <signal.h>

namespace sig {

constexpr int count = 7;

extern __sighandler_t handlers[count];

inline bool valid(int n) { return n >= 0 && n < count; }

// What every entry holds at first, and what SIG_DFL stands for: puts itself
// back into entry n, then ends the run with status 1 when n is SIGABRT.
void defaultHandler(int n);

}  // namespace sig

#endif
