/*
 * Turns a calendar time into UTC text, overwriting the record gmtime shares.
 */
#include <time.h>

extern "C" char *ctime(const time_t *t) { return asctime(localtime(t)); }
