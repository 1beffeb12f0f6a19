// Broken-down UTC to calendar time. Every field may lie outside its range,
// negative or large: months carry into years, then the days, hours, minutes
// and seconds count on from the first of the month, all in 64 bits. *tm then
// holds the normalised date, as gmtime gives it. A time that does not fit in
// time_t returns -1 and leaves *tm as it was.
#include <limits.h>
#include <time.h>
#include "time/calendar.h"

namespace {

using calendar::daysFromCivil, calendar::secondsPerDay;

// The widest fields of either sign keep every sum far inside 64 bits.
static_assert(daysFromCivil(INT_MAX + 1900LL + INT_MAX / 12, 11, INT_MAX) < LLONG_MAX / secondsPerDay / 2);
static_assert(daysFromCivil(INT_MIN + 1900LL + INT_MIN / 12 - 1, 0, INT_MIN) > LLONG_MIN / secondsPerDay / 2);

}  // namespace

extern "C" time_t mktime(struct tm *tm)
{
    long long years = tm->tm_mon / 12;
    int month = tm->tm_mon % 12;
    if (month < 0) {
        month += 12;
        years--;
    }
    long long days = daysFromCivil(tm->tm_year + 1900LL + years, month, tm->tm_mday);
    long long seconds = days * secondsPerDay + tm->tm_hour * 3600LL + tm->tm_min * 60LL + tm->tm_sec;
    time_t t = static_cast<time_t>(seconds);
    if (t != seconds)
        return -1;
    calendar::breakDown(t, *tm);
    return t;
}
