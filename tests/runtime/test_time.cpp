// time, clock, the shared broken-down record, and asctime's layout for field
// values no calendar time gives; mktime's normalisation and limits,
// strftime's choices, truncation and out-of-range fields, and difftime. The
// calendar and strftime's conversions are checked against Python's time
// module by the end-to-end tests (libc_driver).
#include <limits.h>
#include <string.h>
#include <time.h>
#include "sys/syscall.h"
#include "tests/runtime/check.h"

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

bool sameTm(const struct tm &a, const struct tm &b) { return memcmp(&a, &b, sizeof a) == 0; }

// Fields outside their ranges, each case with the time it comes to; *tm
// becomes that time's gmtime record. Each starts with a junk weekday, day of
// the year and summer-time flag, which mktime replaces.
void testMktimeNormalises()
{
    struct Case {
        int sec, min, hour, mday, mon, year;
        time_t t;
    };
    const Case cases[] = {
        {0, 0, 0, 15, 12, 99, 947894400},          // 2000-01-15: month 12 is the next January
        {0, 0, 0, 15, -1, 100, 945216000},         // 1999-12-15
        {0, 0, 0, 15, 25, 100, 1013731200},        // 2002-02-15
        {0, 0, 0, 0, 2, 100, 951782400},           // 2000-02-29: day 0 is the month before's last
        {0, 0, 0, 0, 2, 101, 983318400},           // 2001-02-28
        {0, 0, 0, 0, 0, 100, 946598400},           // 1999-12-31
        {0, 0, 0, 32, 0, 100, 949363200},          // 2000-02-01
        {0, 0, 0, -30, 2, 104, 1075420800},        // 2004-01-30, back across 2004-02-29
        {0, 0, 0, 29, 1, 104, 1078012800},         // 2004-02-29 as it is
        {3600, 0, 10, 1, 0, 100, 946724400},       // 2000-01-01T11:00:00: 3600 seconds, an hour
        {-1, 0, 0, 1, 0, 100, 946684799},          // 1999-12-31T23:59:59
        {60, 59, 23, 31, 11, 99, 946684800},       // 2000-01-01T00:00:00
        {-61, -61, -25, -1, -11, 100, 917560679},  // 1999-01-28T21:57:59
        // 1900 and 2100 have no 29 February, seen from inside the range.
        {0, 0, 0, 1096, 0, 0, -2114380800},     // 1900-01-01 + 1095 days = 1903-01-01
        {0, 0, 0, -23009, 2, 200, 2119478400},  // 2100-03-01 - 23010 days = 2037-03-01
        // The limits of time_t, by the date and by one field alone.
        {7, 14, 3, 19, 0, 138, LONG_MAX},   // 2038-01-19T03:14:07
        {52, 45, 20, 13, 11, 1, LONG_MIN},  // 1901-12-13T20:45:52
        {INT_MAX, 0, 0, 1, 0, 70, LONG_MAX},
        {INT_MIN, 0, 0, 1, 0, 70, LONG_MIN},
        // Fields far past 32 bits that cancel: 2^31 hours before 1 January
        // 246954 is 1970-03-25T16:00, and 2^31 months before January
        // 178958971 is May 2000.
        {0, 0, INT_MIN, 1, 0, 245054, 7228800},
        {0, 0, 0, 1, INT_MIN, 178957071, 957139200},
        // A true -1, told from a refusal by the fields it sets.
        {59, 59, 23, 31, 11, 69, -1},
    };
    for (const Case &c : cases) {
        struct tm tm = {c.sec, c.min, c.hour, c.mday, c.mon, c.year, 9, 999, 1};
        time_t t = mktime(&tm);
        if (!CHECK_EQ(t, c.t))
            printf("    for tm_year %d, tm_mon %d, tm_mday %d, %d:%d:%d\n", c.year, c.mon, c.mday,
                   c.hour, c.min, c.sec);
        CHECK(sameTm(tm, *gmtime(&c.t)));
    }
}

// Times past the limits return -1 and leave *tm as it was, whatever the
// fields, none overflowing on the way.
void testMktimeRefuses()
{
    const struct tm cases[] = {
        {8, 14, 3, 19, 0, 138, 0, 0, 0},   // 2038-01-19T03:14:08
        {51, 45, 20, 13, 11, 1, 0, 0, 0},  // 1901-12-13T20:45:51
        {0, 0, 0, 1, 0, 200, 0, 0, 0},     // 2100
        {0, 0, 0, 1, 2400, 100, 0, 0, 0},  // 2200
        {0, 0, 0, 1, 0, INT_MAX, 0, 0, 0},
        {0, 0, 0, 1, 0, INT_MIN, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1, 2, 3},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 1, 2, 3},
    };
    for (const struct tm &c : cases) {
        struct tm tm = c;
        CHECK_EQ(mktime(&tm), -1L);
        CHECK(sameTm(tm, c));
    }
}

// Every broken-down time that gmtime gives, over the whole range in strides,
// comes back as it was.
void testMktimeInvertsGmtime()
{
    int wrong = 0;
    for (long long t = LONG_MIN; t <= LONG_MAX; t += 7 * 86400 + 12347) {
        time_t time = static_cast<time_t>(t);
        struct tm tm = *gmtime(&time);
        struct tm copy = tm;
        if (mktime(&tm) != time || !sameTm(tm, copy))
            wrong++;
    }
    CHECK_EQ(wrong, 0);
}

// 2000-02-29, a Tuesday, 13:05:09.
constexpr struct tm leapDay = {9, 5, 13, 29, 1, 100, 2, 59, 0};

void testStrftimeChoices()
{
    struct Case {
        struct tm tm;
        const char *format, *text;
    };
    const Case cases[] = {
        {leapDay, "%Z %z", "UTC +0000"},
        // Only where C allows them do the modifiers count; anything else is
        // copied as written.
        {leapDay, "%EY %Od %Oe", "2000 29 29"},
        {leapDay, "%Ez %EY%OY %q %", "%Ez 2000%OY %q %"},
        {leapDay, "x%E", "x%E"},
        // C's examples of the week-based year: Saturday 2 January 1999, and
        // Tuesday 30 December 1997, counted from tm_yday and tm_wday alone.
        {{0, 0, 0, 2, 0, 99, 6, 1, 0}, "%G %g %V", "1998 98 53"},
        {{0, 0, 0, 30, 11, 97, 2, 363, 0}, "%G %g %V", "1998 98 01"},
        {{0, 0, 0, 99, 99, 97, 2, 363, 0}, "%G %g %V", "1998 98 01"},
        // Years of any size and sign; %C and %y round down.
        {{0, 0, 0, 1, 0, -1895, 0, 100, 0}, "%Y %C %y %G", "5 00 05 5"},
        {{0, 0, 0, 1, 0, -1905, 0, 100, 0}, "%Y %C %y %G", "-5 -01 95 -5"},
        {{0, 0, 0, 1, 0, 10445, 0, 100, 0}, "%Y %C %y %G", "12345 123 45 12345"},
        // A name outside its table is "???"; numbers print as they are.
        {{0, 0, 24, 1, 12, 100, 7, 0, 0}, "%a %A %b %B %h %p", "??? ??? ??? ??? ??? ???"},
        {{0, 0, -1, 1, -1, 100, -1, 0, 0}, "%a %A %b %B %h %p", "??? ??? ??? ??? ??? ???"},
        {{-5, 61, 100, 123, 0, -1901, 0, 0, 0}, "%c", "Sun Jan 123 100:61:-05 -1"},
        {{0, 0, 0, -5, 0, 100, 0, 0, 0}, "%e|%d", "-5|-05"},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0},
         "%j %m %Y %d", "2147483648 2147483648 2147485547 2147483647"},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0},
         "%j %m %Y %C %y", "-2147483647 -2147483647 -2147481748 -21474818 52"},
    };
    for (const Case &c : cases) {
        char text[64];
        size_t n = strftime(text, sizeof text, c.format, &c.tm);
        if (!CHECK(n == strlen(c.text) && strcmp(text, c.text) == 0))
            printf("    for \"%s\" got \"%s\"\n", c.format, text);
    }
}

// The widest fields through every conversion: each gives some text and
// counts it, and none but those made of others is wider than "-2147483648".
void testStrftimeWidestFields()
{
    const struct tm extremes[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    };
    const char conversions[] = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%", composites[] = "cDFrRTxX";
    for (const struct tm &tm : extremes) {
        for (const char *c = conversions; *c; c++) {
            const char format[] = {'%', *c, 0};
            char text[128];
            size_t n = strftime(text, sizeof text, format, &tm);
            size_t widest = strchr(composites, *c) ? sizeof text - 1 : 11;
            if (!CHECK(n > 0 && n == strlen(text) && n <= widest))
                printf("    %s gave \"%s\"\n", format, text);
        }
    }
}

// For every size up to one past the text: nothing is written past max, a
// text that does not fit returns 0 and leaves its beginning, terminated.
void testStrftimeTruncates()
{
    struct Case {
        const char *format, *text;
    };
    const Case cases[] = {
        {"%c", "Tue Feb 29 13:05:09 2000"},
        {"%A, %d %B %Y", "Tuesday, 29 February 2000"},
        {"%D%n%r%t%%", "02/29/00\n01:05:09 PM\t%"},
        {"", ""},
    };
    for (const Case &c : cases) {
        size_t len = strlen(c.text);
        for (size_t max = 0; max <= len + 1; max++) {
            char text[64];
            memset(text, '#', sizeof text);
            size_t n = strftime(text, max, c.format, &leapDay);
            size_t kept = max > len ? len : max - 1;
            bool ok = n == (max > len ? len : 0) && text[max] == '#' &&
                      (max == 0 || (memcmp(text, c.text, kept) == 0 && text[kept] == 0));
            if (!CHECK(ok))
                printf("    \"%s\" in %zu gave %zu\n", c.format, max, n);
        }
    }
}

void testDifftime()
{
    CHECK(difftime(LONG_MAX, LONG_MIN) == 4294967295.0);
    CHECK(difftime(LONG_MIN, LONG_MAX) == -4294967295.0);
    CHECK(difftime(0, 1) == -1.0);
}

}  // namespace

int main(int, char **)
{
    testTime();
    testSharedRecord();
    testCtime();
    testAsctimeFields();
    testMktimeNormalises();
    testMktimeRefuses();
    testMktimeInvertsGmtime();
    testStrftimeChoices();
    testStrftimeWidestFields();
    testStrftimeTruncates();
    testDifftime();
    return check::summary();
}
