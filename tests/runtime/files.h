// Fixtures for the stdio tests: whole files and pipes through the system
// calls, so that what a stream did can be seen without another stream.
#ifndef TOSK_TEST_FILES_H
#define TOSK_TEST_FILES_H

#include <stddef.h>
#include <string.h>
#include "sys/syscall.h"

// A file name of its own per target: both targets' tests run at once in one directory.
#define TEMP(tag) "stdio-" TOSK_ARCH_NAME "-" tag ".tmp"

namespace files {

inline size_t length(const char *s)
{
    size_t n = 0;
    while (s[n])
        n++;
    return n;
}

inline bool equal(const char *a, const char *b)
{
    size_t n = length(a);
    return n == length(b) && memcmp(a, b, n) == 0;
}

inline bool put(const char *name, const void *data, size_t n)
{
    int fd = __open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && __write(fd, data, n) == static_cast<int>(n);
    __close(fd);
    return ok;
}

inline bool put(const char *name, const char *s) { return put(name, s, length(s)); }

// The whole file, NUL-terminated, into buf; returns its length, or -1.
inline int get(const char *name, char *buf, size_t cap)
{
    int fd = __open(name, O_RDONLY, 0);
    if (fd < 0)
        return -1;
    int n = 0, r;
    while (n < static_cast<int>(cap) - 1 && (r = __read(fd, buf + n, cap - 1 - n)) > 0)
        n += r;
    __close(fd);
    buf[n] = 0;
    return n;
}

// True when the file holds exactly the text s.
inline bool holds(const char *name, const char *s)
{
    static char buf[256];
    size_t n = length(s);
    return get(name, buf, sizeof buf) == static_cast<int>(n) && memcmp(buf, s, n) == 0;
}

constexpr long sysPipe = 42;  // the same on 32-bit ARM EABI and i386

inline bool pipe(int fds[2]) { return __syscall(sysPipe, reinterpret_cast<long>(fds), 0, 0) == 0; }

}  // namespace files

#endif
