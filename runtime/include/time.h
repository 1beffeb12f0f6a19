#ifndef _TIME_H
#define _TIME_H

#include "_cdefs.h"
#include <stddef.h>

/* Calendar time: signed 32-bit seconds since 1970-01-01 00:00:00 UTC. */
typedef long time_t;
typedef long clock_t;
#define CLOCKS_PER_SEC 1000000L

/* Broken-down time: nine signed 32-bit integers in this order. */
struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;
    int tm_year;
    int tm_wday;
    int tm_yday;
    int tm_isdst;
};

struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#define TIME_UTC 1

__BEGIN_DECLS
time_t time(time_t *t);
clock_t clock(void);
struct tm *gmtime(const time_t *t);
struct tm *localtime(const time_t *t);
char *asctime(const struct tm *tm);
char *ctime(const time_t *t);
/* There are no time zones: mktime reads *tm as UTC, and strftime's %Z is
   "UTC" and %z "+0000". */
time_t mktime(struct tm *tm);
double difftime(time_t end, time_t start);
size_t strftime(char *s, size_t max, const char *format, const struct tm *tm);
/* A guest's own: the calendar time in whole seconds, tv_nsec 0. */
int timespec_get(struct timespec *ts, int base);
__END_DECLS

#endif
