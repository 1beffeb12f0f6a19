#include <time.h>
#include "sys/syscall.h"

extern "C" time_t time(time_t *t)
{
    time_t now = __time();
    if (t)
        *t = now;
    return now;
}
