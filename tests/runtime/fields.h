// Reading the drivers' case lines: blank-separated fields, split in place.
#ifndef TOSK_TEST_FIELDS_H
#define TOSK_TEST_FIELDS_H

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
