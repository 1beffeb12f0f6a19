// Calendar time to broken-down UTC in the one record that gmtime and
// localtime share.
#include <time.h>
#include "time/calendar.h"

namespace {

struct tm broken;

}  // namespace

extern "C" struct tm *gmtime(const time_t *t)
{
    calendar::breakDown(*t, broken);
    return &broken;
}
