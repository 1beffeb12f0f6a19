// Checks for the white-box tests of the run-time library. A test program
// calls CHECK/CHECK_EQ and ends with `return check::summary();`, which prints
// "N passed, N failed" as its last line.
#ifndef TOSK_TEST_CHECK_H
#define TOSK_TEST_CHECK_H

#include <stdint.h>
#include <stdio.h>

namespace check {

inline int passed, failed;

inline bool report(bool ok, const char *what, const char *file, int line)
{
    if (ok)
        passed++;
    else {
        failed++;
        printf("%s:%d: FAILED: %s\n", file, line, what);
    }
    return ok;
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
    if (!report(ok, what, file, line))
        printf("    got %lld, expected %lld\n", asNumber(a), asNumber(b));
    return ok;
}

inline int summary()
{
    printf("%d passed, %d failed\n", passed, failed);
    return failed != 0;
}

}  // namespace check

#define CHECK(e) check::report(static_cast<bool>(e), #e, __FILE__, __LINE__)
#define CHECK_EQ(a, b) check::reportEq((a), (b), #a " == " #b, __FILE__, __LINE__)

#endif
