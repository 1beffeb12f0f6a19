// Calendar time to broken-down UTC in the one record that gmtime and
// localtime share. The day count becomes a date of the Gregorian calendar by
// counting in 400-year eras whose years start on 1 March, so that the leap
// day falls at the end of a year. Days are counted from 0000-03-01, which
// keeps them positive for every 32-bit time_t.
#include <time.h>

namespace {

struct tm broken;

constexpr long secondsPerDay = 86400;
constexpr long daysPerEra = 146097;        // 400 years
constexpr long marchFirstOfYear0 = 719468;  // days from 0000-03-01 to 1970-01-01
constexpr int daysJanFeb = 31 + 28;

bool leap(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

extern "C" struct tm *gmtime(const time_t *t)
{
    long days = *t / secondsPerDay, secs = *t % secondsPerDay;
    if (secs < 0) {  // times before 1970 belong to the day that starts before them
        secs += secondsPerDay;
        days--;
    }
    broken.tm_sec = secs % 60;
    broken.tm_min = secs / 60 % 60;
    broken.tm_hour = secs / 3600;
    broken.tm_wday = (days % 7 + 11) % 7;  // 1970-01-01 was a Thursday (4)

    long z = days + marchFirstOfYear0;
    long era = z / daysPerEra;
    long dayOfEra = z - era * daysPerEra;  // 0 to 146096
    // Take out the leap days: one each 4 years, none each 100, one each 400.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // 0 = 1 March
    long monthFromMarch = (5 * dayOfYear + 2) / 153;  // months of 31, 30, 31, 30, 31 days repeat
    bool janFeb = monthFromMarch >= 10;
    long year = era * 400 + yearOfEra + janFeb;

    broken.tm_mday = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    broken.tm_mon = janFeb ? monthFromMarch - 10 : monthFromMarch + 2;
    broken.tm_year = year - 1900;
    broken.tm_yday = janFeb ? dayOfYear - 306 : dayOfYear + daysJanFeb + leap(year);
    broken.tm_isdst = 0;
    return &broken;
}
