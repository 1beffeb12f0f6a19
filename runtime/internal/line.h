// One line of text built in static memory and sent with direct writes, for
// the reports that run where the heap and the streams may not be trusted (a
// fault) or must not be touched (a trace of a guest's calls). What does not
// fit is cut.
#ifndef _TOSK_LINE_H
#define _TOSK_LINE_H

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include "sys/syscall.h"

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
    // A byte of a name or a path: a control character as an escape (\n,
    // \r, \t, \x1b, ...) and a backslash doubled, so that no name can add a
    // line to a report or reach a terminal as a command.
    Line &escaped(unsigned char c)
    {
        const char *named = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : c == '\\' ? "\\\\" : nullptr;
        if (named)
            return *this << named;
        if (c < 32 || c == 127)
            return *this << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        return *this << static_cast<char>(c);
    }
    Line &escaped(const char *s)
    {
        while (*s)
            escaped(static_cast<unsigned char>(*s++));
        return *this;
    }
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
    // Returns 0, or the kernel's negated error number when the descriptor
    // refused the line (-EIO for a write that took nothing).
    int send(int fd)
    {
        if (n == sizeof text)
            n--;
        text[n++] = '\n';
        int error = 0;
        for (size_t done = 0; fd >= 0 && done < n;) {
            int r = __write(fd, text + done, n - done);
            if (r <= 0) {
                error = r ? r : -EIO;
                break;
            }
            done += r;
        }
        n = 0;
        return error;
    }

private:
    char text[1024] = {};
    size_t n = 0;
};

#endif
