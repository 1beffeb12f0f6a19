// strftime in the C locale. Local time is UTC, so %Z is "UTC" and %z "+0000".
// The E and O modifiers change nothing in this locale and are taken where C
// allows them; a conversion C does not define, a modifier where C allows
// none, or a '%' that ends the format is copied as written. Fields outside
// their ranges never read outside a table: a name prints as "???", a number
// as its value, computed in 64 bits so that none overflows.
#include <stddef.h>
#include <string.h>
#include <time.h>
#include "fmt/digits.h"
#include "time/calendar.h"

namespace {

// The text being built in s, which has room for `room` characters and the
// terminator after them. What does not fit is dropped, and formatting ends.
struct Text {
    char *s;
    size_t room;
    size_t n = 0;
    bool overflow = false;

    void put(const char *p, size_t len)
    {
        if (len > room - n) {
            len = room - n;
            overflow = true;
        }
        memcpy(s + n, p, len);
        n += len;
    }
    void put(const char *p) { put(p, strlen(p)); }
    void put(char c) { put(&c, 1); }
};

// v in decimal with at least `digits` digits after its sign, like printf's
// %.*d (and like asctime's clock fields).
void number(Text &out, long long v, int digits)
{
    char text[24];
    char *end = text + sizeof text;
    char *p = fmt::decimal(v < 0 ? 0 - static_cast<unsigned long long>(v) : v, end);
    while (end - p < digits)
        *--p = '0';
    if (v < 0)
        *--p = '-';
    out.put(p, end - p);
}

// The day of the month like printf's %2d: a blank before a single digit.
void dayBlankPadded(Text &out, int mday)
{
    if (mday >= 0 && mday < 10)
        out.put(' ');
    number(out, mday, 1);
}

// %C and %y divide the year rounding down: -5 is year 95 of century -1.
long long century(long long year) { return (year >= 0 ? year : year - 99) / 100; }
long long yearOfCentury(long long year) { return year - 100 * century(year); }

const char *meridiem(int hour) { return hour < 0 || hour > 23 ? "???" : hour < 12 ? "AM" : "PM"; }

struct IsoWeek {
    long long year, week;
};

// The ISO 8601 week from tm_year, tm_yday and tm_wday: weeks start on
// Monday, and each belongs to the year that holds its Thursday.
IsoWeek isoWeek(const struct tm &tm)
{
    long long year = tm.tm_year + 1900LL;
    long long thursday = tm.tm_yday - (tm.tm_wday + 6LL) % 7 + 3;  // as a day of the year
    if (thursday < 0) {
        year--;
        thursday += calendar::daysInYear(year);
    } else if (thursday >= calendar::daysInYear(year)) {
        thursday -= calendar::daysInYear(year);
        year++;
    }
    return {year, thursday / 7 + 1};
}

// The conversions that C allows each modifier on.
bool takes(char modifier, char c)
{
    return !modifier || (c && strchr(modifier == 'E' ? "cCxXyY" : "deHImMSuUVwWy", c));
}

void expand(Text &out, const char *f, const struct tm &tm);

// One conversion; false for one that C does not define.
bool convert(Text &out, char c, const struct tm &tm)
{
    long long year = tm.tm_year + 1900LL;
    switch (c) {
    case 'a': out.put(calendar::dayName(tm.tm_wday), 3); break;
    case 'A': out.put(calendar::dayName(tm.tm_wday)); break;
    case 'b': case 'h': out.put(calendar::monthName(tm.tm_mon), 3); break;
    case 'B': out.put(calendar::monthName(tm.tm_mon)); break;
    case 'c': expand(out, "%a %b %e %H:%M:%S %Y", tm); break;
    case 'C': number(out, century(year), 2); break;
    case 'd': number(out, tm.tm_mday, 2); break;
    case 'D': case 'x': expand(out, "%m/%d/%y", tm); break;
    case 'e': dayBlankPadded(out, tm.tm_mday); break;
    case 'F': expand(out, "%Y-%m-%d", tm); break;
    case 'g': number(out, yearOfCentury(isoWeek(tm).year), 2); break;
    case 'G': number(out, isoWeek(tm).year, 1); break;
    case 'H': number(out, tm.tm_hour, 2); break;
    case 'I': number(out, tm.tm_hour % 12 ? tm.tm_hour % 12 : 12, 2); break;
    case 'j': number(out, tm.tm_yday + 1LL, 3); break;
    case 'm': number(out, tm.tm_mon + 1LL, 2); break;
    case 'M': number(out, tm.tm_min, 2); break;
    case 'n': out.put('\n'); break;
    case 'p': out.put(meridiem(tm.tm_hour)); break;
    case 'r': expand(out, "%I:%M:%S %p", tm); break;
    case 'R': expand(out, "%H:%M", tm); break;
    case 'S': number(out, tm.tm_sec, 2); break;
    case 't': out.put('\t'); break;
    case 'T': case 'X': expand(out, "%H:%M:%S", tm); break;
    case 'u': number(out, tm.tm_wday ? tm.tm_wday : 7, 1); break;
    case 'U': number(out, (tm.tm_yday + 7LL - tm.tm_wday) / 7, 2); break;
    case 'V': number(out, isoWeek(tm).week, 2); break;
    case 'w': number(out, tm.tm_wday, 1); break;
    case 'W': number(out, (tm.tm_yday + 7LL - (tm.tm_wday + 6LL) % 7) / 7, 2); break;
    case 'y': number(out, yearOfCentury(year), 2); break;
    case 'Y': number(out, year, 1); break;
    case 'z': out.put("+0000"); break;
    case 'Z': out.put("UTC"); break;
    case '%': out.put('%'); break;
    default: return false;
    }
    return true;
}

void expand(Text &out, const char *f, const struct tm &tm)
{
    while (*f && !out.overflow) {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        const char *start = f++;
        char modifier = *f == 'E' || *f == 'O' ? *f++ : 0;
        char c = *f;
        f += c != 0;
        if (!takes(modifier, c) || !convert(out, c, tm))
            out.put(start, f - start);
    }
}

}  // namespace

extern "C" size_t strftime(char *s, size_t max, const char *format, const struct tm *tm)
{
    if (max == 0)
        return 0;
    Text out{s, max - 1};
    expand(out, format, *tm);
    s[out.n] = 0;  // when the text did not fit, its beginning stays, terminated
    return out.overflow ? 0 : out.n;
}
