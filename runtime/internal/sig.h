// The run-time library's signal table: one handler per signal number 0 to 6,
// not connected to operating-system signals.
#ifndef _TOSK_SIG_H
#define _TOSK_SIG_H

#include <signal.h>

namespace sig {

constexpr int count = 7;

extern __sighandler_t handlers[count];

inline bool valid(int n) { return n >= 0 && n < count; }

// The signals whose handlers raise is running, one bit per number. A
// nested start-up keeps it and puts it back when its run ends, so an exit
// out of a handler leaves no signal held.
extern unsigned held;
static_assert(count <= 32, "held has a bit for every signal");

// What every entry holds at first, and what SIG_DFL stands for: puts itself
// back into entry n, then takes the default action.
void defaultHandler(int n);

// The default action: ends the run with status 1 when n is SIGABRT, and
// does nothing for every other signal.
void defaultAction(int n);

}  // namespace sig

#endif
