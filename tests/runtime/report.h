// The drivers' reports: gathered and written to standard output in large
// pieces, since qemu makes each write slow. A report that cannot be written
// ends the driver with status 2.
#ifndef TOSK_TEST_REPORT_H
#define TOSK_TEST_REPORT_H

#include <stddef.h>
#include <string.h>
#include "sys/syscall.h"

namespace report {

inline char buffer[1 << 16];
inline size_t used;

inline void flush()
{
    for (size_t done = 0; done < used;) {
        int n = __write(1, buffer + done, used - done);
        if (n <= 0)
            __exita(2);
        done += n;
    }
    used = 0;
}

inline void put(const char *p, size_t n)
{
    while (n) {
        if (used == sizeof buffer)
            flush();
        size_t k = sizeof buffer - used < n ? sizeof buffer - used : n;
        memcpy(buffer + used, p, k);
        used += k;
        p += k;
        n -= k;
    }
}

inline void put(const char *s) { put(s, strlen(s)); }
inline void put(char c)
{
    if (used == sizeof buffer)
        flush();
    buffer[used++] = c;
}

}  // namespace report

#endif
