// Reading the drivers' case lines: standard input line by line, and
// blank-separated fields split in place.
#ifndef TOSK_TEST_FIELDS_H
#define TOSK_TEST_FIELDS_H

#include "sys/syscall.h"

// Calls run(line) for every line of standard input, its newline replaced by
// the terminator; a last line without a newline counts too. A read error, or
// a line longer than the buffer, ends the driver with status 2.
template <typename Run> void forEachInputLine(Run run)
{
    static char input[1 << 20];
    unsigned used = 0;
    for (;;) {
        int n = __read(0, input + used, sizeof input - 1 - used);
        if (n < 0 || (n == 0 && used == sizeof input - 1))
            __exita(2);
        if (n == 0) {
            if (used) {
                input[used] = 0;
                run(input);
            }
            return;
        }
        used += n;
        unsigned start = 0;
        for (unsigned i = 0; i < used; i++) {
            if (input[i] == '\n') {
                input[i] = 0;
                run(input + start);
                start = i + 1;
            }
        }
        for (unsigned i = start; i < used; i++)  // the unfinished line moves to the front
            input[i - start] = input[i];
        used -= start;
    }
}

// Splits off the next blank-separated field of the line and moves past it.
inline char *field(char *&line)
{
    while (*line == ' ')
        line++;
    char *start = line;
    while (*line && *line != ' ')
        line++;
    if (*line)
        *line++ = 0;
    return start;
}

#endif
