/* One small library call in a loop, so that the call's own cost dominates.
 *
 * usage: calls NAME COUNT [FILE]
 *
 * The string calls, sprintf and strtod run COUNT times on short strings.
 * The reading calls (fgetc, ungetc, fgets) make COUNT passes over FILE, a
 * text file of short lines; the writing calls (fputc, fputs) write COUNT
 * characters or strings to FILE, opened for writing. Prints a checksum so
 * the work is not idle. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Keys that share their first bytes, as names in a program's tables do, so
 * that comparisons run into the words and do not stop at the first byte. */
static const char *const keys[8] = {
    "symbol_table_entry", "symbol_table_end", "symbol_table_entry2", "symbol_tablet",
    "symbol_list", "symbol_table_entry", "symbol_tab", "symbol_table_entrx",
};

/* The loops below choose between two calls with a flag that never changes
 * within a run: a branch that costs next to nothing, where a pointer to the
 * function would add an indirect call to every one. */
static unsigned long compare(int bounded, long count)
{
    unsigned long sum = 0;
    for (long i = 0; i < count; i++) {
        const char *a = keys[i & 7], *b = keys[(i >> 3) & 7];
        sum += (bounded ? strncmp(a, b, 18) : strcmp(a, b)) < 0;
    }
    return sum;
}

static unsigned long find_char(int last, long count)
{
    unsigned long sum = 0;
    for (long i = 0; i < count; i++) {
        const char *key = keys[i & 7];
        int c = "_eltx"[i % 5];
        const char *at = last ? strrchr(key, c) : strchr(key, c);
        sum += at ? (unsigned long)(at - key) : 1;
    }
    return sum;
}

static unsigned long copy(long count)
{
    char dst[32];
    unsigned long sum = 0;
    for (long i = 0; i < count; i++) {
        strcpy(dst, keys[i & 7]);
        sum += (unsigned char)dst[i % 10];
    }
    return sum;
}

/* A 16-byte copy from an offset that moves, as a structure member or a small
 * record is copied. */
static unsigned long copy16(long count)
{
    static char src[64], dst[64];
    for (int i = 0; i < 64; i++)
        src[i] = (char)i;
    unsigned long sum = 0;
    for (long i = 0; i < count; i++) {
        memcpy(dst + (i & 3), src + (i & 15), 16);
        sum += (unsigned char)dst[i & 15];
    }
    return sum;
}

static unsigned long format(long count)
{
    char buf[32];
    unsigned long sum = 0;
    for (long i = 0; i < count; i++)
        sum += sprintf(buf, "%ld", i * 7919 - 40000000);
    return sum;
}

/* Numbers as a script or a data file writes them: integers, short
 * fractions, an exponent. */
static unsigned long convert(long count)
{
    static const char *const numbers[8] = {"7", "29999", "480000", "3.25",
                                           "0.1", "123456.789", "1e10", "-42"};
    double sum = 0;
    for (long i = 0; i < count; i++)
        sum += strtod(numbers[i & 7], NULL);
    return (unsigned long)(sum / count);
}

static unsigned long read_chars(FILE *in, long passes, int unget)
{
    unsigned long sum = 0;
    for (long p = 0; p < passes; p++, rewind(in)) {
        int c;
        while ((c = fgetc(in)) != EOF) {
            if (unget) {
                ungetc(c, in);
                c = fgetc(in);
            }
            sum += c;
        }
    }
    return sum;
}

static unsigned long read_lines(FILE *in, long passes)
{
    char line[256];
    unsigned long sum = 0;
    for (long p = 0; p < passes; p++, rewind(in))
        while (fgets(line, sizeof line, in))
            sum += (unsigned char)line[0];
    return sum;
}

static unsigned long write_chars(FILE *out, long count)
{
    for (long i = 0; i < count; i++)
        fputc((i & 31) == 31 ? '\n' : 'a' + (int)(i & 15), out);
    return (unsigned long)count;
}

static unsigned long write_strings(FILE *out, long count)
{
    for (long i = 0; i < count; i++)
        fputs(keys[i & 7] + (i & 3), out);
    return (unsigned long)count;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const char *name = argv[1];
    long count = atol(argv[2]);
    FILE *f = NULL;
    if (argc > 3) {
        int writing = !strcmp(name, "fputc") || !strcmp(name, "fputs");
        if (!(f = fopen(argv[3], writing ? "w" : "r")))
            return 1;
    }
    unsigned long sum;
    if (!strcmp(name, "strcmp"))
        sum = compare(0, count);
    else if (!strcmp(name, "strncmp"))
        sum = compare(1, count);
    else if (!strcmp(name, "strchr"))
        sum = find_char(0, count);
    else if (!strcmp(name, "strrchr"))
        sum = find_char(1, count);
    else if (!strcmp(name, "strcpy"))
        sum = copy(count);
    else if (!strcmp(name, "memcpy16"))
        sum = copy16(count);
    else if (!strcmp(name, "sprintf"))
        sum = format(count);
    else if (!strcmp(name, "strtod"))
        sum = convert(count);
    else if (f && !strcmp(name, "fgetc"))
        sum = read_chars(f, count, 0);
    else if (f && !strcmp(name, "ungetc"))
        sum = read_chars(f, count, 1);
    else if (f && !strcmp(name, "fgets"))
        sum = read_lines(f, count);
    else if (f && !strcmp(name, "fputc"))
        sum = write_chars(f, count);
    else if (f && !strcmp(name, "fputs"))
        sum = write_strings(f, count);
    else
        return 2;
    if (f && fclose(f) != 0)
        return 1;
    printf("%lu\n", sum);
    return 0;
}
