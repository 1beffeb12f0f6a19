// time, clock, the shared broken-down record, and asctime's layout for field
// values no calendar time gives. The calendar itself is checked against
// Python's time module by the end-to-end tests (libc_driver).
#include <limits.h>
#include <string.h>
#include <time.h>
#include "check.h"
#include "syscall.h"

namespace {

void testTime()
{
    time_t before = __time();
    time_t stored = 0;
    time_t now = time(&stored);
    CHECK_EQ(stored, now);
    CHECK(now >= before && now <= before + 2);
    CHECK(time(nullptr) >= now);
    CHECK_EQ(clock(), -1L);
}

void testSharedRecord()
{
    time_t t = 951782400;  // 2000-02-29 00:00:00
    struct tm *g = gmtime(&t);
    struct tm copy = *g;
    time_t other = 0;
    struct tm *l = localtime(&other);
    CHECK(l == g);  // one record for both
    CHECK_EQ(l->tm_year, 70);
    l = localtime(&t);
    CHECK_EQ(memcmp(l, &copy, sizeof copy), 0);
    CHECK(copy.tm_mday == 29 && copy.tm_mon == 1 && copy.tm_year == 100);
    CHECK(copy.tm_wday == 2 && copy.tm_yday == 59 && copy.tm_isdst == 0);
}

void testCtime()
{
    struct Case {
        time_t t;
        const char *line;
    };
    const Case cases[] = {
        {0, "Thu Jan  1 00:00:00 1970\n"},
        {-1, "Wed Dec 31 23:59:59 1969\n"},
        {LONG_MIN, "Fri Dec 13 20:45:52 1901\n"},
        {LONG_MAX, "Tue Jan 19 03:14:07 2038\n"},
        {951868799, "Tue Feb 29 23:59:59 2000\n"},
    };
    for (const Case &c : cases) {
        const char *line = ctime(&c.t);
        if (!CHECK(strcmp(line, c.line) == 0))
            printf("    got %s", line);
    }
    CHECK(ctime(&cases[0].t) == asctime(gmtime(&cases[1].t)));  // one static line
}

void testAsctimeFields()
{
    struct Case {
        struct tm tm;
        const char *line;
    };
    const Case cases[] = {
        // A weekday or month outside its range names no entry of the table.
        {{5, 4, 3, 2, 12, 99, 7, 0, 0}, "??? ???  2 03:04:05 1999\n"},
        {{5, 4, 3, 2, -1, 99, -1, 0, 0}, "??? ???  2 03:04:05 1999\n"},
        {{0, 0, 0, 10, 11, 0, 6, 0, 1}, "Sat Dec 10 00:00:00 1900\n"},
        {{-5, 61, 100, 123, 0, -1901, 0, 0, 0}, "Sun Jan123 100:61:-05 -1\n"},
        // The widest line of all, and the year past INT_MAX.
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 0},
         "??? ???" "-2147483648 -2147483648:-2147483648:-2147483648 -2147481748\n"},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0},
         "??? ???2147483647 2147483647:2147483647:2147483647 2147485547\n"},
    };
    for (const Case &c : cases) {
        const char *line = asctime(&c.tm);
        if (!CHECK(strcmp(line, c.line) == 0))
            printf("    got %s", line);
    }
}

}  // namespace

int main(int, char **)
{
    testTime();
    testSharedRecord();
    testCtime();
    testAsctimeFields();
    return check::summary();
}
