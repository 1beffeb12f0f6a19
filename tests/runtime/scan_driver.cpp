// Driver for tests/e2e/test_scan.py: reads one case per line from standard
// input and prints one result line per case. Texts travel hex-encoded ("."
// for an empty one) so that any byte but NUL can be tested.
//
//   D <text>              strtod, strtof, strtold: "bits end errno" each, then atof's bits
//   I <base> <text>       strtol, strtoul, strtoll, strtoull: "value end errno" each,
//                         then atoi and atol
//   S <format> <text> <items>
//                         sscanf with 16 pointers to blocks filled with 0xa5; prints
//                         the result, then for each of the items (comma-separated:
//                         bN = the block's first N bytes as a little-endian number,
//                         s = the block's string) its value, or "-" if the block is
//                         untouched; then the same through fscanf on a file that
//                         holds the text, which must agree with sscanf in its
//                         result and every block (else " stream-differs" ends
//                         the line)
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "sys/syscall.h"
#include "tests/runtime/fields.h"
#include "tests/runtime/report.h"

namespace {

const char digits[] = "0123456789abcdef";

void putUnsigned(unsigned long long v)
{
    char buf[24];
    int n = 0;
    do
        buf[n++] = digits[v % 10];
    while (v /= 10);
    while (n)
        report::put(buf[--n]);
}

void putSigned(long long v)
{
    if (v < 0)
        report::put('-');
    putUnsigned(v < 0 ? 0 - static_cast<unsigned long long>(v) : v);
}

// `size` bytes at p as one little-endian number in hex.
void putBytes(const void *p, unsigned size)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (unsigned i = size; i--;) {
        report::put(digits[b[i] >> 4]);
        report::put(digits[b[i] & 15]);
    }
}

// A hex-encoded field, decoded in place; "." is the empty text.
char *decode(char *field)
{
    if (field[0] == '.' && !field[1]) {
        field[0] = 0;
        return field;
    }
    unsigned n = 0;
    for (char *p = field; p[0] && p[1]; p += 2) {
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        field[n++] = static_cast<char>(nibble(p[0]) << 4 | nibble(p[1]));
    }
    field[n] = 0;
    return field;
}

template <typename T> void putBits(T v, const char *end, const char *s)
{
    putBytes(&v, sizeof v == 12 || sizeof v == 16 ? 10 : sizeof v);  // x87: ten bytes count
    report::put(' ');
    putUnsigned(end - s);
    report::put(' ');
    putUnsigned(errno);
}

void floats(char *line)
{
    const char *s = decode(field(line));
    char *end;
    errno = 0;
    double d = strtod(s, &end);
    putBits(d, end, s);
    report::put(' ');
    errno = 0;
    float f = strtof(s, &end);
    putBits(f, end, s);
    report::put(' ');
    errno = 0;
    long double l = strtold(s, &end);
    putBits(l, end, s);
    report::put(' ');
    d = atof(s);
    putBytes(&d, sizeof d);
}

template <typename T> void putInteger(T v, const char *end, const char *s)
{
    if (static_cast<T>(-1) < 0)
        putSigned(v);
    else
        putUnsigned(v);
    report::put(' ');
    putSigned(end - s);
    report::put(' ');
    putUnsigned(errno);
    report::put(' ');
}

void integers(char *line)
{
    int base = 0;
    const char *b = field(line);
    bool negative = *b == '-';
    for (b += negative; *b; b++)
        base = base * 10 + (*b - '0');
    if (negative)
        base = -base;
    const char *s = decode(field(line));
    char *end;
    errno = 0;
    long l = strtol(s, &end, base);
    putInteger(l, end, s);
    errno = 0;
    unsigned long ul = strtoul(s, &end, base);
    putInteger(ul, end, s);
    errno = 0;
    long long ll = strtoll(s, &end, base);
    putInteger(ll, end, s);
    errno = 0;
    unsigned long long ull = strtoull(s, &end, base);
    putInteger(ull, end, s);
    putSigned(atoi(s));
    report::put(' ');
    putSigned(atol(s));
}

alignas(16) unsigned char blocks[16][512], again[16][512];

// fscanf on a file holding s, into `again`: true when it agrees with what
// sscanf did (result r, the blocks), %n's counts included.
bool streamAgrees(const char *s, const char *format, int r)
{
    FILE *f = fopen("scan-stream.tmp", "wb+");
    if (!f || fputs(s, f) == EOF || fseek(f, 0, SEEK_SET) != 0)
        return false;
    memset(again, 0xa5, sizeof again);
    unsigned char(*p)[512] = again;
    int got = fscanf(f, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                     p[12], p[13], p[14], p[15]);
    bool same = got == r && memcmp(again, blocks, sizeof blocks) == 0;
    fclose(f);
    remove("scan-stream.tmp");
    return same;
}

void scanned(char *line)
{
    const char *format = decode(field(line));
    const char *s = decode(field(line));
    char *items = field(line);
    memset(blocks, 0xa5, sizeof blocks);
    unsigned char(*p)[512] = blocks;
    int r = sscanf(s, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                   p[12], p[13], p[14], p[15]);
    bool agrees = streamAgrees(s, format, r);
    putSigned(r);
    for (int k = 0; *items; k++) {
        char *item = items;
        while (*items && *items != ',')
            items++;
        if (*items)
            *items++ = 0;
        unsigned size = 0;
        for (char *d = item + 1; *d; d++)
            size = size * 10 + (*d - '0');
        report::put(' ');
        if (blocks[k][0] == 0xa5 && (*item == 's' || memcmp(blocks[k], blocks[k] + 1, size - 1) == 0)) {
            report::put('-');
        } else if (*item == 's') {
            if (!blocks[k][0])
                report::put('.');
            for (unsigned char *c = blocks[k]; *c; c++)
                putBytes(c, 1);
        } else {
            putBytes(blocks[k], size);
        }
    }
    if (!agrees)
        for (const char *c = " stream-differs"; *c; c++)
            report::put(*c);
}

}  // namespace

int main(int, char **)
{
    forEachInputLine([](char *line) {
        char *op = field(line);
        if (*op == 'D')
            floats(line);
        else if (*op == 'I')
            integers(line);
        else if (*op == 'S')
            scanned(line);
        report::put('\n');
    });
    report::flush();
    return 0;
}
