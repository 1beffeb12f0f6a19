// One line of text built in static memory and sent with direct writes, for
// the reports that run where the heap and the streams may not be trusted (a
// fault) or must not be touched (a trace of a guest's calls). What does not
// fit is cut.
#ifndef _TOSK_LINE_H
#define _TOSK_LINE_H

#include <stddef.h>
#include <stdint.h>
#include "syscall.h"

class Line {
public:
    Line &operator<<(const char *s)
    {
        while (*s && n < sizeof text)
            text[n++] = *s++;
        return *this;
    }
    Line &operator<<(char c)
    {
        if (n < sizeof text)
            text[n++] = c;
        return *this;
    }
    Line &operator<<(long long v)
    {
        char digits[24];
        char *p = digits + sizeof digits;
        *--p = 0;
        unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do
            *--p = char('0' + u % 10);
        while (u /= 10);
        if (v < 0)
            *--p = '-';
        return *this << p;
    }
    Line &operator<<(int v) { return *this << static_cast<long long>(v); }
    Line &hex(uintptr_t v)
    {
        char digits[2 + 2 * sizeof v + 1];
        char *p = digits + sizeof digits;
        *--p = 0;
        do
            *--p = "0123456789abcdef"[v % 16];
        while (v /= 16);
        *--p = 'x';
        *--p = '0';
        return *this << p;
    }
    // Ends the line and sends it to fd (nowhere when fd is negative).
    void send(int fd)
    {
        if (n == sizeof text)
            n--;
        text[n++] = '\n';
        for (size_t done = 0; fd >= 0 && done < n;) {
            int r = __write(fd, text + done, n - done);
            if (r <= 0)
                break;
            done += r;
        }
        n = 0;
    }

private:
    char text[1024] = {};
    size_t n = 0;
};

#endif
