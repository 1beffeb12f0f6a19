// Checks for the white-box tests of the run-time library. A test program
// calls CHECK/CHECK_EQ and ends with `return check::summary();`, which prints
// "N passed, N failed" as its last line.
#ifndef TOSK_TEST_CHECK_H
#define TOSK_TEST_CHECK_H

#include <stdint.h>
#include "syscall.h"

namespace check {

inline int passed, failed;

inline void out(const char *s)
{
    unsigned n = 0;
    while (s[n])
        n++;
    __write(1, s, n);
}

inline void outNumber(long long v)
{
    char buf[24];
    char *p = buf + sizeof buf;
    *--p = 0;
    unsigned long long u = v < 0 ? 0 - static_cast<unsigned long long>(v) : v;
    do
        *--p = static_cast<char>('0' + u % 10);
    while (u /= 10);
    if (v < 0)
        *--p = '-';
    out(p);
}

inline bool report(bool ok, const char *what, const char *file, int line)
{
    if (ok) {
        passed++;
        return true;
    }
    failed++;
    out(file);
    out(":");
    outNumber(line);
    out(": FAILED: ");
    out(what);
    out("\n");
    return false;
}

template <typename T> struct IsPointer { static constexpr bool value = false; };
template <typename T> struct IsPointer<T *> { static constexpr bool value = true; };

template <typename T> long long asNumber(const T &v)
{
    if constexpr (IsPointer<T>::value)
        return static_cast<long long>(reinterpret_cast<uintptr_t>(v));
    else
        return static_cast<long long>(v);
}

template <typename A, typename B>
bool reportEq(const A &a, const B &b, const char *what, const char *file, int line)
{
    bool ok = a == b;
    if (!report(ok, what, file, line)) {
        out("    got ");
        outNumber(asNumber(a));
        out(", expected ");
        outNumber(asNumber(b));
        out("\n");
    }
    return ok;
}

inline int summary()
{
    outNumber(passed);
    out(" passed, ");
    outNumber(failed);
    out(" failed\n");
    return failed != 0;
}

}  // namespace check

#define CHECK(e) check::report(static_cast<bool>(e), #e, __FILE__, __LINE__)
#define CHECK_EQ(a, b) check::reportEq((a), (b), #a " == " #b, __FILE__, __LINE__)

#endif
