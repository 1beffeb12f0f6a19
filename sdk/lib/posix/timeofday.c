/* The calendar time in POSIX's and C11's records. The host's clock counts
 * whole seconds (the time slot), so the fractions are always 0. */
#include <sys/time.h>
#include <time.h>

int gettimeofday(struct timeval *__restrict tv, void *__restrict tz)
{
    if (tv)
        *tv = (struct timeval){ .tv_sec = time(NULL) };
    if (tz)
        *(struct timezone *)tz = (struct timezone){ 0 };
    return 0;
}

int timespec_get(struct timespec *ts, int base)
{
    if (base != TIME_UTC)
        return 0;
    *ts = (struct timespec){ .tv_sec = time(NULL) };
    return base;
}
