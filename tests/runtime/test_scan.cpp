// Corner rules of the conversions and of sscanf: end pointers, errno, EOF
// against a count, %n, scansets and widths, and the places where C's rules
// (followed here) differ from glibc's sscanf. tests/e2e/test_scan.py
// compares thousands of random cases with oracles.
#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tests/runtime/check.h"

namespace {

bool equal(const char *a, const char *b) { return strcmp(a, b) == 0; }


// Appends n copies of c, or the text s, at p; returns the new end.
char *append(char *p, const char *s) { return p + strlen(strcpy(p, s)); }

char *append(char *p, int n, char c)
{
    memset(p, c, n);
    p[n] = 0;
    return p + n;
}

template <typename T> unsigned long long bitsOf(T v)
{
    unsigned long long b = 0;
    memcpy(&b, &v, sizeof v < 8 ? sizeof v : 8);
    return b;
}

void testIntegers()
{
    struct Case {
        const char *text;
        int base;
        long value;
        int end;  // offset of the end pointer
        int error;
    };
    static const Case cases[] = {
        {"123", 10, 123, 3, 0},
        {" \t\n\v\f\r-42x", 10, -42, 9, 0},
        {"+0x1F", 0, 31, 5, 0},
        {"0X1f", 16, 31, 4, 0},
        {"1f", 16, 31, 2, 0},
        {"0x", 16, 0, 1, 0},        // "0x" without a hex digit is the 0
        {"0xg", 0, 0, 1, 0},
        {"-0x", 0, 0, 2, 0},
        {"0777", 0, 511, 4, 0},
        {"08", 0, 0, 1, 0},         // octal stops at the 8
        {"0b1", 2, 0, 1, 0},
        {"101", 2, 5, 3, 0},
        {"zZ", 36, 1295, 2, 0},
        {"", 10, 0, 0, 0},          // no digits: the end is the text itself
        {"   ", 10, 0, 0, 0},
        {"  +", 10, 0, 0, 0},
        {"- 1", 10, 0, 0, 0},
        {"12", 1, 0, 0, EINVAL},    // bad bases
        {"12", 37, 0, 0, EINVAL},
        {"12", -1, 0, 0, EINVAL},
        {"2147483647", 10, LONG_MAX, 10, 0},
        {"2147483648", 10, LONG_MAX, 10, ERANGE},
        {"-2147483648", 10, LONG_MIN, 11, 0},
        {"-2147483649", 10, LONG_MIN, 11, ERANGE},
        {"99999999999999999999999", 10, LONG_MAX, 23, ERANGE},
        {"-0x80000001", 16, LONG_MIN, 11, ERANGE},
    };
    for (const Case &c : cases) {
        char *end;
        errno = 0;
        long v = strtol(c.text, &end, c.base);
        if (!CHECK_EQ(v, c.value) | !CHECK_EQ(end - c.text, c.end) | !CHECK_EQ(errno, c.error))
            printf("    %s <- strtol\n", c.text);
    }

    char *end;
    errno = 0;
    CHECK_EQ(strtoul("4294967295", &end, 10), ULONG_MAX);
    CHECK_EQ(errno, 0);
    CHECK_EQ(strtoul("4294967296", &end, 10), ULONG_MAX);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    CHECK_EQ(strtoul("-1", &end, 10), ULONG_MAX);  // negated in the unsigned type
    CHECK_EQ(strtoul("-4294967295", &end, 10), 1ul);
    CHECK_EQ(errno, 0);
    CHECK_EQ(strtoul("-4294967296", &end, 10), ULONG_MAX);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    CHECK_EQ(strtoll("-9223372036854775808", &end, 10), LLONG_MIN);
    CHECK_EQ(errno, 0);
    CHECK_EQ(strtoll("9223372036854775808", &end, 10), LLONG_MAX);
    CHECK_EQ(errno, ERANGE);
    errno = 0;
    CHECK_EQ(strtoull("0xffffffffffffffff", &end, 0), ULLONG_MAX);
    CHECK_EQ(errno, 0);
    CHECK(strtoull("0x10000000000000000", &end, 0) == ULLONG_MAX && errno == ERANGE && *end == 0);
    errno = 0;
    CHECK(strtoull("-18446744073709551615", &end, 10) == 1 && errno == 0);

    // Success leaves errno alone; a null end pointer is allowed.
    errno = 1234;
    CHECK_EQ(strtol("5", nullptr, 10), 5);
    CHECK_EQ(errno, 1234);

    CHECK_EQ(atoi("  -12abc"), -12);
    CHECK_EQ(atoi("x"), 0);
    CHECK_EQ(atol("2147483647"), LONG_MAX);
    CHECK_EQ(atoi("0x10"), 0);  // base 10
}

// 2^-1075, halfway between 0 and the smallest subnormal double.
const char tieDigits[] =
    "24703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081"
    "79961898982823477228588654633283551779698981993873980053909390631503565951557022639229085839244"
    "91051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282"
    "79558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470"
    "45402082816622623785739345073633900796776193057750674017632467360096895134053553745851666113422"
    "37666786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362"
    "39373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186"
    "948667994968324049705821028513185451396213837722826145437693412532098591327667236328125";

void testFloats()
{
    struct Case {
        const char *text;
        unsigned long long bits;
        int end;
        int error;
    };
    static const Case cases[] = {
        {"1.5", 0x3ff8000000000000, 3, 0},
        {"0.1", 0x3fb999999999999a, 3, 0},
        {" \t-2.", 0xc000000000000000, 5, 0},
        {".5e1", 0x4014000000000000, 4, 0},
        {"-0", 0x8000000000000000, 2, 0},
        {"1e+", 0x3ff0000000000000, 1, 0},  // the exponent needs a digit
        {"1.5e-x", 0x3ff8000000000000, 3, 0},
        {"100ergs", 0x4059000000000000, 3, 0},
        {"0x", 0, 1, 0},                    // "0x" without a hex digit is the 0
        {"0x.p1", 0, 1, 0},
        {"0x1p", 0x3ff0000000000000, 3, 0},
        {"0x1.8p1", 0x4008000000000000, 7, 0},
        {"-0X.8P-1", 0xbfd0000000000000, 8, 0},
        {"", 0, 0, 0},                      // no number: the end is the text itself
        {"  .", 0, 0, 0},
        {"+.e1", 0, 0, 0},
        {"e5", 0, 0, 0},
        {"in", 0, 0, 0},
        {"inf", 0x7ff0000000000000, 3, 0},
        {"-INFINITY", 0xfff0000000000000, 9, 0},
        {"infinit", 0x7ff0000000000000, 3, 0},
        {"nan", 0x7ff8000000000000, 3, 0},
        {"-NaN", 0xfff8000000000000, 4, 0},
        {"nan(", 0x7ff8000000000000, 3, 0},
        {"nan(abc", 0x7ff8000000000000, 3, 0},
        {"nan(a_1)", 0x7ff8000000000000, 8, 0},  // a sequence that is no number: no payload
        {"nan(0x5)", 0x7ff8000000000005, 8, 0},
        {"nan(12)", 0x7ff800000000000c, 7, 0},
        {"nan(-1)", 0x7ff8000000000000, 3, 0},
        {"1e309", 0x7ff0000000000000, 5, ERANGE},
        {"-1e99999999999999999999", 0xfff0000000000000, 23, ERANGE},
        {"0x1.fffffffffffff8p1023", 0x7ff0000000000000, 23, ERANGE},  // rounds up to overflow
        {"1.7976931348623157e308", 0x7fefffffffffffff, 22, 0},
        {"1e-400", 0, 6, ERANGE},
        {"0e99999999999", 0, 13, 0},
        {"4.9e-324", 0x1, 8, ERANGE},            // the smallest subnormal, inexact
        {"0x1p-1074", 0x1, 9, 0},                // exact: no ERANGE
        {"0x1.8p-1074", 0x2, 11, ERANGE},
        {"2.2250738585072011e-308", 0x000fffffffffffff, 23, ERANGE},
        {"2.2250738585072014e-308", 0x0010000000000000, 23, 0},
        {"0x0.fffffffffffff8p-1022", 0x0010000000000000, 24, ERANGE},  // tiny before and after rounding
        {"0x0.fffffffffffffcp-1022", 0x0010000000000000, 24, 0},       // rounds to normal at full precision
    };
    for (const Case &c : cases) {
        char *end;
        errno = 0;
        double v = strtod(c.text, &end);
        if (!CHECK_EQ(bitsOf(v), c.bits) | !CHECK_EQ(end - c.text, c.end) | !CHECK_EQ(errno, c.error))
            printf("    %s <- strtod\n", c.text);
    }
    CHECK_EQ(bitsOf(atof("  3.25xyz")), bitsOf(3.25));

    // Exponents too long for any integer saturate, in every reader of
    // decimals: 19 digits as well as 20, and one whose 64-bit wrap is small.
    const Case saturated[] = {
        {"1e9999999999999999999", 0x7ff0000000000000, 21, ERANGE},
        {"1e99999999999999999999", 0x7ff0000000000000, 22, ERANGE},
        {"-1e9999999999999999999", 0xfff0000000000000, 22, ERANGE},
        {"1e18446744073709551617", 0x7ff0000000000000, 22, ERANGE},
        {"1e-9999999999999999999", 0, 22, ERANGE},
        {"1e-99999999999999999999", 0, 23, ERANGE},
        {"1e-18446744073709551615", 0, 23, ERANGE},
    };
    for (const Case &c : saturated) {
        char *end;
        errno = 0;
        double v = strtod(c.text, &end);
        if (!CHECK_EQ(bitsOf(v), c.bits) | !CHECK_EQ(end - c.text, c.end) | !CHECK_EQ(errno, c.error))
            printf("    %s <- strtod\n", c.text);
        errno = 0;
        if (!CHECK_EQ(bitsOf(atof(c.text)), c.bits) | !CHECK_EQ(errno, c.error))
            printf("    %s <- atof\n", c.text);
        errno = 0;
        double scanned = 1;
        int n = 0;
        if (!CHECK_EQ(sscanf(c.text, "%lf%n", &scanned, &n), 1) | !CHECK_EQ(bitsOf(scanned), c.bits) |
            !CHECK_EQ(n, c.end) | !CHECK_EQ(errno, c.error))
            printf("    %s <- sscanf\n", c.text);
    }

    // Every digit decides: a tie broken only far beyond the 768 digits that
    // any halfway point of a double has.
    static char text[sizeof tieDigits + 1000];
    char *end = append(append(append(text, "0."), 323, '0'), tieDigits);
    errno = 0;
    CHECK_EQ(bitsOf(strtod(text, nullptr)), 0ull);  // a tie: to even, zero
    CHECK_EQ(errno, ERANGE);
    append(append(end, 500, '0'), "1");
    CHECK_EQ(bitsOf(strtod(text, nullptr)), 1ull);
    CHECK_EQ(bitsOf(strtof("7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625000000000000000000000001e-46", nullptr)), 1ull);

    // Straight to float, not through double: 1 + 2^-24 + a little rounds up,
    // where rounding first to double would leave a tie that goes down.
    CHECK_EQ(bitsOf(strtof("1.000000059604644775390625000000001", nullptr)), 0x3f800001ull);
    CHECK_EQ(bitsOf(strtof("0x1.000001p-150", nullptr)), 1ull);  // just above half the smallest
    errno = 0;
    CHECK_EQ(bitsOf(strtof("3.4028236e38", nullptr)), 0x7f800000ull);
    CHECK_EQ(errno, ERANGE);
    CHECK_EQ(bitsOf(strtof("nan(0x7fffff)", nullptr)), 0x7fffffffull);

#if LDBL_MANT_DIG == 64
    long double ld = strtold("0.1", nullptr);
    unsigned char raw[10];
    memcpy(raw, &ld, 10);
    static const unsigned char tenth[10] = {0xcd, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xfb, 0x3f};
    CHECK(memcmp(raw, tenth, 10) == 0);
    errno = 0;
    CHECK(strtold("1e4932", nullptr) > 1e308L && errno == 0);
    CHECK(strtold("1.2e4932", nullptr) == __builtin_infl() && errno == ERANGE);
#else
    CHECK(strtold("0.1", nullptr) == 0.1);
#endif
}

struct Scan {
    const char *input, *format;
    int result;
};

void testReturns()
{
    int a = -1, b = -1, n = -1;
    static const Scan cases[] = {
        {"", "%d", EOF},       {"  \n", "%d", EOF},   {"", "abc", EOF},   {"a", "a%d", EOF},
        {"", "%%", EOF},       {"x", "%d", 0},        {"a", "b", 0},      {"", "", 0},
        {"5", "%d%d", 1},      {"5 ", "%d %d", 1},    {"5,6", "%d;%d", 1}, {"12 34", "%*d%d", 1},
        {"5", "%*d%d", 0},     // a suppressed conversion completed: 0, not EOF (glibc: EOF)
        {"x", "%*c%d", 0},     {"", "%n%d", EOF},     {" %7", "%%%d", 1}, {"x", "%q", 0},
        {"1", "%", 0},
    };
    for (const Scan &c : cases)
        if (!CHECK_EQ(sscanf(c.input, c.format, &a, &b), c.result))
            printf("    %s <- format\n", c.format);

    CHECK_EQ(sscanf("", "%n", &n), 0);
    CHECK_EQ(n, 0);
    char word[8];
    CHECK_EQ(sscanf("ab  12", "%s%n %d%n", word, &a, &b, &n), 2);
    CHECK(a == 2 && b == 12 && n == 6);
    signed char hh = 0;
    long long ll = 0;
    short h = 0;
    CHECK_EQ(sscanf("abc", "abc%hhn%lln%hn", &hh, &ll, &h), 0);
    CHECK(hh == 3 && ll == 3 && h == 3);
    n = -1;
    CHECK_EQ(sscanf("a   \n\tb", "a b%n", &n), 0);
    CHECK_EQ(n, 7);
}

// Fields that only begin a number, or a %c cut short, fail as C says; glibc
// would convert what it can ("100ergs" read by %f gives 100).
void testIncompleteFields()
{
    double d = 0;
    char s[16] = "";
    int x = 7, n = -1;
    static const Scan cases[] = {
        {"100ergs of energy", "%lf%15s", 0}, {"1e+x", "%lf", 0},  {"-", "%lf", 0},
        {"0x", "%lf", 0},                    {"infinit", "%lf", 0}, {"nan(12", "%lf", 0},
        {"1e5", "%2lf", 0},                  {"0x", "%x", 0},      {"0xg", "%i", 0},
        {"-0x", "%i", 0},                    {"0x1", "%2i", 0},    {"+", "%d", 0},
    };
    for (const Scan &c : cases)
        if (!CHECK_EQ(sscanf(c.input, c.format, &d, s), c.result))
            printf("    %s <- input\n", c.input);
    CHECK_EQ(sscanf("abc", "%5c%n", s, &n), 0);
    CHECK_EQ(n, -1);

    // What follows such a failure is unread only from its first unusable byte.
    CHECK_EQ(sscanf("0x", "%x%n", &x, &n), 0);
    CHECK_EQ(sscanf("nan(12)x", "%lf%n", &d, &n), 1);
    CHECK(n == 7 && bitsOf(d) == 0x7ff800000000000cull);
    CHECK_EQ(sscanf("infinity", "%3lf%s", &d, s), 2);
    CHECK(d == __builtin_inf() && equal(s, "inity"));
    CHECK_EQ(sscanf("0x10", "%1lf%s", &d, s), 2);
    CHECK(d == 0 && equal(s, "x10"));
}

void testWidthsAndTypes()
{
    int a = 0, b = 0;
    char s[16], t[16];
    CHECK_EQ(sscanf("12345", "%3d%d", &a, &b), 2);
    CHECK(a == 123 && b == 45);
    CHECK_EQ(sscanf("0x1f", "%1x%s", &a, s), 2);
    CHECK(a == 0 && equal(s, "x1f"));
    CHECK_EQ(sscanf("  -0x1F", "%5i", &a), 1);
    CHECK_EQ(a, -31);
    CHECK_EQ(sscanf("017 017 0x17 17", "%i %i %i %o", &a, &b, &a, &b), 4);
    CHECK(a == 23 && b == 15);
    CHECK_EQ(sscanf("abcdef", "%3s%s", s, t), 2);
    CHECK(equal(s, "abc") && equal(t, "def"));
    const char *zeroWidth = "%0d";  // not checked by the compiler
    CHECK_EQ(sscanf("123", zeroWidth, &a), 1);  // width 0 is no width, as in glibc
    CHECK_EQ(a, 123);

    memset(s, 'z', sizeof s);
    CHECK_EQ(sscanf(" xyz", "%c%2c", s, s + 1), 2);  // %c skips nothing, stores no NUL
    CHECK(s[0] == ' ' && s[1] == 'x' && s[2] == 'y' && s[3] == 'z');

    signed char hh;
    short h;
    long l;
    long long ll;
    unsigned long long ull;
    size_t z;
    ptrdiff_t pt;
    intmax_t j;
    CHECK_EQ(sscanf("300 70000 -1", "%hhd %hd %lu", &hh, &h, &l), 3);
    CHECK(hh == 44 && h == 4464 && static_cast<unsigned long>(l) == ULONG_MAX);
    CHECK_EQ(sscanf("3000000000 -3000000000", "%d %ld", &a, &l), 2);  // the value of strtol, clamped
    CHECK(a == INT_MAX && l == LONG_MIN);
    CHECK_EQ(sscanf("-9223372036854775809 -1 4294967295 -7 123456789012", "%lld %llu %zu %td %jd", &ll, &ull,
                    &z, &pt, &j), 5);
    CHECK(ll == LLONG_MIN && ull == ULLONG_MAX && z == 4294967295u && pt == -7 && j == 123456789012ll);

    void *p = &a;
    CHECK_EQ(sscanf("0x1234", "%p", &p), 1);
    CHECK_EQ(reinterpret_cast<uintptr_t>(p), 0x1234u);
    p = &a;
    CHECK_EQ(sscanf(" (NIL)", "%p", &p), 1);
    CHECK(p == nullptr);
    CHECK_EQ(sscanf("(nil", "%p", &p), 0);

    float f;
    double d;
    long double ld;
    CHECK_EQ(sscanf("1e-50 0x1.8p1 0.1 -INF", "%f %la %Lg %E", &f, &d, &ld, &f), 4);
    CHECK(d == 3.0 && ld == strtold("0.1", nullptr) && f == -__builtin_inff());
    CHECK_EQ(sscanf("1.000000059604644775390625000000001", "%G", &f), 1);
    CHECK_EQ(bitsOf(f), 0x3f800001ull);
}

void testScansets()
{
    struct Case {
        const char *input, *format;
        int result;
        const char *text;
    };
    static const Case cases[] = {
        {"]]a", "%[]]", 1, "]]"},
        {"^]x", "%[]^]", 1, "^]"},
        {"a]b", "%[^]]", 1, "a"},
        {"a-b", "%[a-]", 1, "a-"},
        {"a-b", "%[^-]", 1, "a"},
        {"-z", "%[z-a]", 1, "-z"},  // a reversed range is three members
        {"b", "%[z-a]", 0, ""},
        {"]a-", "%[]-a]", 1, "]a"},  // "]" starts a range after all
        {"b-a", "%[a-a-c]", 1, "b"},  // a range after a range starts at its end
        {"hello world", "%[a-z]", 1, "hello"},
        {"xyz", "%2[a-z]", 1, "xy"},
        {"  x", "%[ x]", 1, "  x"},  // no white space is skipped
        {"9", "%[a]", 0, ""},
        {"", "%[a]", EOF, ""},
        {"abc", "%[abc", 0, ""},  // no closing bracket
        {"\x80\xff!", "%[\x80-\xff]", 1, "\x80\xff"},
    };
    for (const Case &c : cases) {
        char s[16] = "";
        if (!CHECK_EQ(sscanf(c.input, c.format, s), c.result) | !CHECK(equal(s, c.text)))
            printf("    %s <- format\n", c.format);
    }
    char s[16], t[16];
    int n = 0;
    CHECK_EQ(sscanf("key=value;rest", "%*[^=]=%[^;]%n;%s", s, &n, t), 2);
    CHECK(equal(s, "value") && n == 9 && equal(t, "rest"));
}

}  // namespace

int main(int, char **)
{
    testIntegers();
    testFloats();
    testReturns();
    testIncompleteFields();
    testWidthsAndTypes();
    testScansets();
    return check::summary();
}
