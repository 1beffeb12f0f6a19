// The printf family's particular rules: results, truncation, %n through
// every length, "(null)", %p, wide characters and the error results. The
// conversions themselves are compared with the C library of the build
// machine by tests/e2e/test_printf.py.
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "tests/runtime/check.h"

namespace {

size_t length(const char *s)
{
    size_t n = 0;
    while (s[n])
        n++;
    return n;
}

// One case: vsnprintf into an ample buffer gives the text want and its length.
void expect(int line, const char *want, const char *format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    int r = vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    size_t n = length(want);
    bool ok = r == static_cast<int>(n) && length(buf) == n && memcmp(buf, want, n) == 0;
    if (!check::report(ok, format, __FILE__, line)) {
        printf("    got \"%s\", expected \"%s\"\n", buf, want);
    }
}

#define EXPECT(want, ...) expect(__LINE__, want, __VA_ARGS__)

// The result alone, for formats whose output is too long to keep.
int count(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    return r;
}

const char *const nullString = nullptr;
const wchar_t *const nullWide = nullptr;

void testCorners()
{
    // A null string is the text "(null)", cut by a precision like any other.
    EXPECT("(null)", "%s", nullString);
    EXPECT("  (null)|(null)  |", "%8s|%-8s|", nullString, nullString);
    EXPECT("(nu|(null)", "%.3s|%.9s", nullString, nullString);
    EXPECT("(null)", "%ls", nullWide);

    // Pointers: 0x and lowercase hex; a null pointer is "(nil)".
    EXPECT("0x1234|0xffffffff", "%p|%p", reinterpret_cast<void *>(0x1234), reinterpret_cast<void *>(0xffffffff));
    EXPECT("  0x00001234|0x00001234", "%12.8p|%010p", reinterpret_cast<void *>(0x1234),
           reinterpret_cast<void *>(0x1234));
    EXPECT("(nil)|     (nil)|(nil)", "%p|%10p|%.2p", nullptr, nullptr, nullptr);

    // Wide characters: in the C locale, ASCII only.
    EXPECT("abc|  ab|x", "%ls|%4.2ls|%lc", L"abc", L"abcd", L'x');

    // Arguments of every size in one call.
    EXPECT("1 two 3.50 -4 c 0x5 6 7 8 0x1p+0", "%d %s %.2f %lld %c %#x %hhu %Lg %zu %a", 1, "two", 3.5, -4LL,
           'c', 5, 262, 7.0L, static_cast<size_t>(8), 1.0);
    EXPECT("   42|42   |0042|-8", "%*d|%*d|%.*d|%.*d", 5, 42, -5, 42, 4, 42, -1, -8);

    // %#g keeps its zeros also when rounding carries into a new digit and so
    // picks the e style (this C library's text; glibc prints "1.e+06").
    EXPECT("1.00000e+06|1.00e+03", "%#g|%#.3g", 999999.5, 999.9996);

    // %% and malformed conversions pass through as they stand.
    EXPECT("100%|%|%y|%5k|ab%", "100%%|%5%|%y|%5k|ab%");
}

void testResults()
{
    char buf[32];
    memset(buf, 'z', sizeof buf);
    CHECK_EQ(snprintf(buf, 5, "%d", 123456), 6);  // counts what did not fit
    CHECK(memcmp(buf, "1234\0z", 6) == 0);
    memset(buf, 'z', sizeof buf);
    CHECK_EQ(snprintf(buf, 4, "abc"), 3);
    CHECK(memcmp(buf, "abc\0z", 5) == 0);
    CHECK_EQ(snprintf(buf, 1, "abc"), 3);
    CHECK_EQ(buf[0], 0);
    buf[0] = 'z';
    CHECK_EQ(snprintf(buf, 0, "abc"), 3);
    CHECK_EQ(buf[0], 'z');
    CHECK_EQ(snprintf(nullptr, 0, "%s-%d", "abc", 12), 6);
    CHECK_EQ(snprintf(buf, sizeof buf, "a%cb", 0), 3);  // a null character counts
    CHECK(memcmp(buf, "a\0b", 4) == 0);

    // sprintf has no bound.
    char big[700];
    memset(big, 'z', sizeof big);
    CHECK_EQ(sprintf(big, "%300s%-300d|", "x", 7), 601);
    CHECK(big[299] == 'x' && big[300] == '7' && big[301] == ' ' && big[600] == '|' && big[601] == 0);
    CHECK_EQ(big[602], 'z');

    // A count that an int cannot hold is an error, as is a width or
    // precision above INT_MAX.
    errno = 0;
    CHECK_EQ(count("%*d", INT_MAX, 1), INT_MAX);
    CHECK_EQ(errno, 0);
    CHECK_EQ(count("%*d%d", INT_MAX, 1, 2), -1);
    CHECK_EQ(errno, EOVERFLOW);
    errno = 0;
    CHECK_EQ(count("%2147483648d", 1), -1);
    CHECK_EQ(errno, EOVERFLOW);
    CHECK_EQ(count("%.2147483648f", 1.0), -1);
    CHECK_EQ(count("%*d", INT_MIN, 1), -1);

    // A wide character without a byte in the C locale is an encoding error;
    // one that the precision leaves out is not looked at.
    errno = 0;
    CHECK_EQ(snprintf(buf, sizeof buf, "a%lcb", static_cast<wchar_t>(0xe9)), -1);
    CHECK_EQ(errno, EILSEQ);
    CHECK_EQ(snprintf(buf, sizeof buf, "%ls", L"ab\xe9"), -1);
    CHECK_EQ(snprintf(buf, sizeof buf, "%.2ls", L"ab\xe9"), 2);
}

// %n stores the count so far through the type its length names, and no more.
template <typename T> void countThrough(const char *format)
{
    alignas(8) unsigned char mem[24];
    memset(mem, 0x55, sizeof mem);
    T *p = reinterpret_cast<T *>(mem + 8);
    char buf[400];
    CHECK_EQ(snprintf(buf, sizeof buf, format, 300, "", p), 301);
    CHECK_EQ(*p, static_cast<T>(300));
    bool outside = true;
    for (size_t i = 0; i < sizeof mem; i++)
        outside &= (i >= 8 && i < 8 + sizeof(T)) || mem[i] == 0x55;
    CHECK(outside);
}

void testCount()
{
    countThrough<signed char>("%*s%hhn.");
    countThrough<short>("%*s%hn.");
    countThrough<int>("%*s%n.");
    countThrough<long>("%*s%ln.");
    countThrough<long long>("%*s%lln.");
    countThrough<intmax_t>("%*s%jn.");
    countThrough<size_t>("%*s%zn.");
    countThrough<ptrdiff_t>("%*s%tn.");
}

}  // namespace

int main(int, char **)
{
    testCorners();
    testResults();
    testCount();
    return check::summary();
}
