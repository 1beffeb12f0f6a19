// The Gregorian calendar of the time functions, both ways between a day count
// and a date. Days are counted from 0000-03-01 in 400-year eras whose years
// start on 1 March, so that the leap day falls at the end of a year.
#ifndef _TOSK_CALENDAR_H
#define _TOSK_CALENDAR_H

#include <time.h>

namespace calendar {

constexpr long secondsPerDay = 86400;
constexpr long daysPerEra = 146097;         // 400 years
constexpr long marchFirstOfYear0 = 719468;  // days from 0000-03-01 to 1970-01-01
constexpr int daysJanFeb = 31 + 28;

// For a year of any integer type: gmtime's stay within 32 bits.
template <typename Year> constexpr bool leap(Year year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
template <typename Year> constexpr int daysInYear(Year year) { return 365 + leap(year); }

// Days of an era before its year yearOfEra (0 to 399) starts: one leap day
// each 4 years, none each 100.
constexpr long daysBeforeYear(long yearOfEra) { return 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100; }

// Days of a year before its month monthFromMarch (0 is March, 11 February)
// starts: months of 31, 30, 31, 30, 31 days repeat.
constexpr long daysBeforeMonth(long monthFromMarch) { return (153 * monthFromMarch + 2) / 5; }

// Days from 1970-01-01 to day `day` (1 is the first, any value counts on) of
// month `month` (0 is January to 11) of `year`.
constexpr long long daysFromCivil(long long year, int month, long long day)
{
    bool janFeb = month < 2;
    long long y = year - janFeb;
    long long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = static_cast<long>(y - era * 400);
    long monthFromMarch = janFeb ? month + 10 : month - 2;
    return era * daysPerEra + daysBeforeYear(yearOfEra) + daysBeforeMonth(monthFromMarch) + day - 1 -
           marchFirstOfYear0;
}

static_assert(daysFromCivil(1970, 0, 1) == 0);

// t as broken-down UTC. Counted from 0000-03-01, the days stay positive for
// every 32-bit time_t.
inline void breakDown(time_t t, struct tm &tm)
{
    long days = t / secondsPerDay, secs = t % secondsPerDay;
    if (secs < 0) {  // times before 1970 belong to the day that starts before them
        secs += secondsPerDay;
        days--;
    }
    tm.tm_sec = secs % 60;
    tm.tm_min = secs / 60 % 60;
    tm.tm_hour = secs / 3600;
    tm.tm_wday = (days % 7 + 11) % 7;  // 1970-01-01 was a Thursday (4)

    long z = days + marchFirstOfYear0;
    long era = z / daysPerEra;
    long dayOfEra = z - era * daysPerEra;  // 0 to 146096
    // Take out the leap days: one each 4 years, none each 100, one each 400.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - daysBeforeYear(yearOfEra);  // 0 = 1 March
    long monthFromMarch = (5 * dayOfYear + 2) / 153;
    bool janFeb = monthFromMarch >= 10;
    long year = era * 400 + yearOfEra + janFeb;

    tm.tm_mday = dayOfYear - daysBeforeMonth(monthFromMarch) + 1;
    tm.tm_mon = janFeb ? monthFromMarch - 10 : monthFromMarch + 2;
    tm.tm_year = year - 1900;
    tm.tm_yday = janFeb ? dayOfYear - 306 : dayOfYear + daysJanFeb + leap(year);
    tm.tm_isdst = 0;
}

// English names, each abbreviated to its first three letters. A value
// outside the range names "???" rather than reading outside the table.
inline const char *dayName(int wday)
{
    static constexpr const char *names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    return wday >= 0 && wday < 7 ? names[wday] : "???";
}

inline const char *monthName(int mon)
{
    static constexpr const char *names[] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
    return mon >= 0 && mon < 12 ? names[mon] : "???";
}

}  // namespace calendar

#endif
