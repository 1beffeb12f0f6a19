// Runs printf cases from standard input through snprintf and writes the
// results, for tests/e2e/test_printf.py to compare with a reference.
//
// A case is one line of seven fields separated by blanks:
//     size format stars star1 star2 type value
// size is the buffer size given to snprintf; format is in hex; stars (0 to 2)
// says how many int arguments, star1 and star2 (decimal), come before the
// value; type says what the value ("v" and hex) is: - none, i int, l long long,
// d double, D long double (its bytes, most significant first), s string,
// z null string, p pointer.
// The answer is one line: the result, "x" and the text in hex, and 1 if no
// byte of the buffer past size was touched (else 0).
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "sys/syscall.h"
#include "tests/runtime/fields.h"
#include "tests/runtime/report.h"

namespace {

constexpr size_t bufferSize = 1 << 17;
constexpr unsigned char untouched = 0x7f;

char text[bufferSize + 16];
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

long long decimalField(char *&p)
{
    const char *s = field(p);
    bool neg = *s == '-';
    long long v = 0;
    for (s += neg; *s; s++)
        v = v * 10 + (*s - '0');
    return neg ? -v : v;
}

// Hex digits to bytes in place; returns the count.
size_t bytes(char *s)
{
    size_t n = 0;
    for (; s[2 * n] && s[2 * n + 1]; n++)
        s[n] = static_cast<char>(hexValue(s[2 * n]) << 4 | hexValue(s[2 * n + 1]));
    s[n] = 0;
    return n;
}

uint64_t number(char *s)
{
    uint64_t v = 0;
    for (; *s; s++)
        v = v << 4 | hexValue(*s);
    return v;
}

// A floating-point value from its bytes, most significant first.
template <typename T> T floating(char *s)
{
    size_t n = bytes(s);
    unsigned char b[sizeof(T)] = {};
    for (size_t i = 0; i < n && i < sizeof b; i++)
        b[i] = static_cast<unsigned char>(s[n - 1 - i]);
    T v;
    memcpy(&v, b, sizeof v);
    return v;
}

template <typename T> int call(size_t size, const char *format, int stars, const int *star, T v)
{
    if (stars == 0)
        return snprintf(text, size, format, v);
    if (stars == 1)
        return snprintf(text, size, format, star[0], v);
    return snprintf(text, size, format, star[0], star[1], v);
}

void run(char *line)
{
    size_t size = decimalField(line);
    if (size > bufferSize)
        size = bufferSize;
    char *format = field(line);
    bytes(format);
    int stars = static_cast<int>(decimalField(line));
    int star[2];
    star[0] = static_cast<int>(decimalField(line));
    star[1] = static_cast<int>(decimalField(line));
    char type = *field(line);
    char *value = field(line) + 1;

    memset(text, untouched, size + 16);
    int r;
    switch (type) {
    case 'i': r = call(size, format, stars, star, static_cast<int>(number(value))); break;
    case 'l': r = call(size, format, stars, star, static_cast<long long>(number(value))); break;
    case 'd': r = call(size, format, stars, star, floating<double>(value)); break;
    case 'D': r = call(size, format, stars, star, floating<long double>(value)); break;
    case 's': bytes(value), r = call(size, format, stars, star, static_cast<const char *>(value)); break;
    case 'z': r = call(size, format, stars, star, static_cast<const char *>(nullptr)); break;
    case 'p': r = call(size, format, stars, star, reinterpret_cast<void *>(static_cast<uintptr_t>(number(value)))); break;
    default: r = call(size, format, stars, star, 0); break;
    }

    bool intact = true;
    for (size_t i = size; i < size + 16; i++)
        intact &= static_cast<unsigned char>(text[i]) == untouched;
    size_t n = 0;
    while (n < size && text[n])
        n++;
    char head[16], *p = head + sizeof head;
    unsigned u = r < 0 ? 0u - r : r;
    do
        *--p = static_cast<char>('0' + u % 10);
    while (u /= 10);
    if (r < 0)
        *--p = '-';
    report::put(p, head + sizeof head - p);
    report::put(" x", 2);
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; i++) {
        char pair[2] = {hex[static_cast<unsigned char>(text[i]) >> 4], hex[text[i] & 15]};
        report::put(pair, 2);
    }
    report::put(intact ? " 1\n" : " 0\n", 3);
}


}  // namespace

int main(int, char **)
{
    forEachInputLine(run);
    report::flush();
    return 0;
}
