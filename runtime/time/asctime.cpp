// "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n" over the day and month names, formatted
// here directly. A day of week or month outside its range prints as "???"
// rather than reading outside the name table, and the buffer holds the
// widest line any field values can give.
#include <time.h>
#include "time/calendar.h"

namespace {

constexpr int intChars = 11;  // "-2147483648"

// "Www Mmm", 3 + 1 + 3; day and the three clock fields, each at most an int
// with their separators; the year, tm_year + 1900, no wider than an int;
// newline and terminator.
char line[7 + intChars + 1 + 3 * intChars + 2 + 1 + intChars + 2];

char *putAbbreviation(char *p, const char *name)
{
    for (int i = 0; i < 3; i++)
        *p++ = name[i];
    return p;
}

// Like %*.*d: at least `digits` digits, right-aligned in `width` columns.
char *putNumber(char *p, long long v, int width, int digits)
{
    char buf[24];
    char *q = buf + sizeof buf;
    unsigned long long u = v < 0 ? 0 - static_cast<unsigned long long>(v) : v;
    int n = 0;
    do {
        *--q = static_cast<char>('0' + u % 10);
        n++;
    } while ((u /= 10) || n < digits);
    if (v < 0)
        *--q = '-';
    for (int pad = width - static_cast<int>(buf + sizeof buf - q); pad > 0; pad--)
        *p++ = ' ';
    while (q < buf + sizeof buf)
        *p++ = *q++;
    return p;
}

}  // namespace

extern "C" char *asctime(const struct tm *tm)
{
    char *p = putAbbreviation(line, calendar::dayName(tm->tm_wday));
    *p++ = ' ';
    p = putAbbreviation(p, calendar::monthName(tm->tm_mon));
    p = putNumber(p, tm->tm_mday, 3, 1);
    *p++ = ' ';
    p = putNumber(p, tm->tm_hour, 0, 2);
    *p++ = ':';
    p = putNumber(p, tm->tm_min, 0, 2);
    *p++ = ':';
    p = putNumber(p, tm->tm_sec, 0, 2);
    *p++ = ' ';
    p = putNumber(p, tm->tm_year + 1900LL, 0, 1);
    *p++ = '\n';
    *p = 0;
    return line;
}
