/* The time of day as POSIX has it, at the resolution the host gives: whole
 * seconds (tv_usec is always 0). */
#ifndef _SYS_TIME_H
#define _SYS_TIME_H

#include "_cdefs.h"
#include <sys/types.h>
#include <time.h>

struct timeval {
    time_t tv_sec;
    suseconds_t tv_usec;
};

/* There are no time zones: a zone asked for is UTC, without daylight saving. */
struct timezone {
    int tz_minuteswest;
    int tz_dsttime;
};

__BEGIN_DECLS
int gettimeofday(struct timeval *__restrict tv, void *__restrict tz);
__END_DECLS

#endif
