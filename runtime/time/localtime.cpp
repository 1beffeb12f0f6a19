#include <time.h>

// There are no time zones: local time is UTC, in gmtime's record.
extern "C" struct tm *localtime(const time_t *t) { return gmtime(t); }
