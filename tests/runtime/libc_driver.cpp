// Driver for the end-to-end tests of the C library (tests/e2e/test_libc.py).
//   libc_driver time          reads one calendar time per line on standard
//                             input; for each prints the nine fields of
//                             gmtime, then "|" and the ctime line
//   libc_driver strftime      reads lines of standard input: "=FORMAT" sets
//                             the format, and nine numbers (the fields of
//                             struct tm in order) are a time to format; for
//                             each time prints strftime's result N, a blank,
//                             the N characters it made and a newline
//   libc_driver signal CASE   raises or aborts as CASE says; the test looks
//                             at the output and the exit status
//   libc_driver assert        fails an assertion
//   libc_driver fault         leaves text in fault.txt's buffer and in
//                             standard output's, then writes through a
//                             null pointer
//   libc_driver fault damaged the same, with damaged.txt's record made to
//                             claim more pending bytes than its buffer holds
#include <assert.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "internal/stream.h"
#include "sys/syscall.h"
#include "tests/runtime/fields.h"
#include "tests/runtime/report.h"

namespace {

void out(const char *s) { __write(1, s, strlen(s)); }

struct Decimal {
    char text[16];
    const char *start;

    explicit Decimal(long v)
    {
        char *p = text + sizeof text;
        *--p = 0;
        unsigned long u = v < 0 ? 0 - static_cast<unsigned long>(v) : v;
        do
            *--p = static_cast<char>('0' + u % 10);
        while (u /= 10);
        if (v < 0)
            *--p = '-';
        start = p;
    }
};

// A decimal number at p, and the blanks and newlines after it.
long number(char *&p)
{
    bool negative = *p == '-';
    p += negative;
    unsigned long u = 0;
    while (*p >= '0' && *p <= '9')
        u = u * 10 + (*p++ - '0');
    while (*p == '\n' || *p == ' ')
        p++;
    return static_cast<long>(negative ? 0 - u : u);
}

int times()
{
    forEachInputLine([](char *p) {
        time_t t = number(p);
        const struct tm *tm = gmtime(&t);
        const int fields[] = {tm->tm_sec,  tm->tm_min,  tm->tm_hour, tm->tm_mday, tm->tm_mon,
                              tm->tm_year, tm->tm_wday, tm->tm_yday, tm->tm_isdst};
        for (int f : fields) {
            report::put(Decimal(f).start);
            report::put(" ");
        }
        report::put("|");
        report::put(ctime(&t));
    });
    report::flush();
    return 0;
}

int formatTimes()
{
    static char format[1024];
    forEachInputLine([](char *p) {
        if (*p == '=') {
            strncpy(format, p + 1, sizeof format - 1);
            return;
        }
        struct tm tm;
        int *const fields[] = {&tm.tm_sec,  &tm.tm_min,  &tm.tm_hour, &tm.tm_mday, &tm.tm_mon,
                               &tm.tm_year, &tm.tm_wday, &tm.tm_yday, &tm.tm_isdst};
        for (int *field : fields)
            *field = number(p);
        char text[1024];
        size_t n = strftime(text, sizeof text, format, &tm);
        text[n] = 0;  // a result of 0 is no text at all
        report::put(Decimal(n).start);
        report::put(" ");
        report::put(text);
        report::put("\n");
    });
    report::flush();
    return 0;
}

void returningHandler(int n)
{
    out("handler ");
    out(Decimal(n).start);
    out("\n");
}

int signals(const char *what)
{
    out("before\n");
    if (!strcmp(what, "raise-default")) {
        raise(SIGABRT);
    } else if (!strcmp(what, "raise-installed-default")) {
        signal(SIGABRT, returningHandler);
        signal(SIGABRT, SIG_DFL);
        raise(SIGABRT);
    } else if (!strcmp(what, "raise-returning-handler")) {
        signal(SIGABRT, returningHandler);
        out(Decimal(raise(SIGABRT)).start);
        out("\n");
    } else if (!strcmp(what, "abort")) {
        abort();
    } else if (!strcmp(what, "abort-returning-handler")) {
        signal(SIGABRT, returningHandler);
        abort();
    } else if (!strcmp(what, "abort-ignored")) {
        signal(SIGABRT, SIG_IGN);
        abort();
    } else {
        return 2;
    }
    out("after\n");
    return 0;
}

int assertion()
{
    out("before\n");
    _assert("x == 1", "file.c", 42);
}

int fault(bool damaged)
{
    static char buffer[64];
    FILE *d = damaged ? fopen("damaged.txt", "w") : nullptr;
    if (d && setvbuf(d, buffer, _IOFBF, 32) == 0 && fputs("pending\n", d) >= 0)
        d->wlen = d->size + 1;
    FILE *f = fopen("fault.txt", "w");
    fputs("written before the fault\n", f);
    printf("partial");
    volatile int *volatile p = nullptr;
    *p = 1;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "time"))
        return times();
    if (argc == 2 && !strcmp(argv[1], "strftime"))
        return formatTimes();
    if (argc == 3 && !strcmp(argv[1], "signal"))
        return signals(argv[2]);
    if (argc == 2 && !strcmp(argv[1], "assert"))
        return assertion();
    if (argc >= 2 && !strcmp(argv[1], "fault"))
        return fault(argc == 3 && !strcmp(argv[2], "damaged"));
    out("usage: libc_driver time | strftime | signal CASE | assert | fault [damaged]\n");
    return 2;
}
