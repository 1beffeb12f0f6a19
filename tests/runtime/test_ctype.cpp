// The character classes of the C locale for EOF and every byte, against a
// hand-written table of members; arguments outside that range; setlocale.
#include <ctype.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include "tests/runtime/check.h"

namespace {

struct Class {
    const char *name;
    int (*test)(int);
    const char *members;  // or, when null, the range first to last
    int first, last;
};

const Class classes[] = {
    {"isalnum", isalnum, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 0, 0},
    {"isalpha", isalpha, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 0, 0},
    {"isdigit", isdigit, "0123456789", 0, 0},
    {"isxdigit", isxdigit, "0123456789ABCDEFabcdef", 0, 0},
    {"islower", islower, "abcdefghijklmnopqrstuvwxyz", 0, 0},
    {"isupper", isupper, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0},
    {"ispunct", ispunct, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 0, 0},
    {"isspace", isspace, " \t\n\v\f\r", 0, 0},
    {"isblank", isblank, " \t", 0, 0},
    {"isprint", isprint, nullptr, 0x20, 0x7e},
    {"isgraph", isgraph, nullptr, 0x21, 0x7e},
    {"iscntrl", iscntrl, nullptr, 0x00, 0x1f},  // and 0x7f, below
};

bool member(const Class &k, int c)
{
    if (!k.members)
        return (c >= k.first && c <= k.last) || (k.test == iscntrl && c == 0x7f);
    for (const char *p = k.members; *p; p++)
        if (*p == c)
            return true;
    return false;
}

void testClasses()
{
    for (const Class &k : classes) {
        int wrong = -2;
        for (int c = EOF; c <= 255; c++)
            if ((k.test(c) != 0) != member(k, c) && wrong == -2)
                wrong = c;
        if (!CHECK_EQ(wrong, -2))
            printf("    in %s\n", k.name);
    }
}

void testCase()
{
    int wrong = -2;
    for (int c = EOF; c <= 255; c++) {
        bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        if (tolower(c) != (upper ? c + 32 : c) || toupper(c) != (lower ? c - 32 : c))
            wrong = c;
    }
    CHECK_EQ(wrong, -2);
}

// Anything outside EOF and 0 to 255 is in no class and keeps its case.
void testOutOfRange()
{
    const int outside[] = {INT_MIN, -129, -2, 256, 256 + 'a', 1000, INT_MAX};
    for (int c : outside) {
        int any = 0;
        for (const Class &k : classes)
            any |= k.test(c);
        CHECK_EQ(any, 0);
        CHECK_EQ(tolower(c), c);
        CHECK_EQ(toupper(c), c);
    }
}

void testSetlocale()
{
    char *c = setlocale(LC_ALL, nullptr);
    CHECK(c != nullptr && c[0] == 'C' && c[1] == 0);
    CHECK(setlocale(LC_ALL, "C") == c);
    CHECK(setlocale(LC_CTYPE, "") == c);
    CHECK(setlocale(99, "C") == c);  // the category is not looked at
    const char *others[] = {"POSIX", "c", "CC", "C.UTF-8", "en_US.UTF-8", " "};
    for (const char *name : others)
        CHECK(setlocale(LC_ALL, name) == nullptr);
    CHECK(setlocale(LC_ALL, nullptr) == c && c[0] == 'C' && c[1] == 0);
}

}  // namespace

int main(int, char **)
{
    testClasses();
    testCase();
    testOutOfRange();
    testSetlocale();
    return check::summary();
}
