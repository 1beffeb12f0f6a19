/* Calls every slot of the services table at least once, through the guest
 * library, and prints one line per slot, labelled with its index, with what
 * the slot gave. Standard input is expected to hold the letter k. Works in
 * the current directory: leaves nothing behind. Ends with exit(3). */
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <tosk.h>

/* Exercises the services group by group and prints a labelled line for each, mostly through this
   function, which itself relies on the printf, vfprintf and fputc slots. The groups run in a fixed
   order from main, and each removes the files it made. Results are held in locals first where one
   call must precede another, because argument order is unspecified. At the end main stores
   functions in genmain and starts nested runs through slot 0, which must hand control back; exit
   comes last because nothing can follow it. */
static void say(int slot, const char *name, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    printf("%2d %s: ", slot, name);
    vfprintf(stdout, format, ap);
    va_end(ap);
    fputc('\n', stdout);
}

/* Exists to reach vsprintf, which knows no limit: the buffer must have room for the whole result. */
static int format(char *buffer, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vsprintf(buffer, format, ap);
    va_end(ap);
    return n;
}

/* Subtracting is enough for the small numbers sorted here; it needs differences that fit an int. */
static int by_value(const void *a, const void *b) { return *(const int *)a - *(const int *)b; }
/* The elements are character rows, not pointers, so an element's address is already the string. */
static int by_name(const void *a, const void *b) { return strcmp(a, b); }

/* Set by the signal handler below and read once raise has returned. */
static int got;
static void note(int n) { got = n; }

/* Gives 11 for a command without arguments: argc 1 times ten, plus 1 for the null that must end
   argv. */
static int count_arguments(int argc, char **argv) { return argc * 10 + (argv[1] == NULL); }
static int aborts(int argc, char **argv) { (void)argc, (void)argv; abort(); }
static int asserts(int argc, char **argv) { (void)argc, (void)argv; _assert("1 == 2", "slots.c", 7); }

static void files(void)
{
    FILE *f = fopen("slots.txt", "w+");
    say(9, "fopen", "%s", f ? "opened" : "failed");
    if (!f)
        return;
    /* All the setvbuf calls come before the first read or write, as C requires; the last one made
       sets the mode in force. */
    int small = setvbuf(f, NULL, _IOFBF, 1);
    int line = setvbuf(f, NULL, _IOLBF, 64);
    say(23, "setvbuf", "%d %d %d", small, line, setvbuf(f, NULL, _IOFBF, 256));
    say(13, "fwrite", "%u", (unsigned)fwrite("alpha\nbeta\n", 1, 11, f));
    say(21, "fputc", "%c", fputc('g', f));
    say(42, "fputs", "%d", fputs("amma\n", f) >= 0);
    say(43, "fprintf", "%d", fprintf(f, "%s %d\n", "delta", 4));
    say(22, "fflush", "%d", fflush(f));
    /* 25 bytes by now: 11 from fwrite, 1 and 5 that make up "gamma" with its newline, 8 for "delta
       4". */
    say(72, "ftell", "%ld", ftell(f));
    /* Offset 6 is the start of "beta", and the seek also allows the change from writing to
       reading. */
    say(10, "fseek", "%d", fseek(f, 6, SEEK_SET));
    char text[32];
    say(14, "fgets", "%s", fgets(text, sizeof text, f) == text && !strcmp(text, "beta\n") ? "beta" : "wrong");
    rewind(f);
    say(76, "rewind", "next %c", fgetc(f));
    /* Puts a different letter back: the next read gives A, while the file keeps its a. */
    int pushed = ungetc('A', f);
    say(51, "ungetc", "%c then %c", pushed, fgetc(f));
    /* fread adds no null, hence the precision of 4; it continues after the a with "lpha". */
    say(11, "fread", "%u [%.4s]", (unsigned)fread(text, 1, 4, f), text);
    fseek(f, 0, SEEK_END);
    int end = fgetc(f);
    clearerr(f);
    /* Two bytes before the end stands the 4 of "delta 4", ahead of the newline. */
    fseek(f, -2, SEEK_END);
    say(82, "clearerr", "%d, then %c", end, fgetc(f));
    say(12, "fclose", "%d", fclose(f));
    /* The first rename must be done before the second is tried, which then fails for want of its
       source. */
    int renamed = rename("slots.txt", "renamed.txt");
    say(81, "rename", "%d %d", renamed, rename("slots.txt", "x.txt") != 0);
    int removed = remove("renamed.txt");
    say(34, "remove", "%d %d", removed, remove("renamed.txt") != 0);
    errno = 0;
    FILE *missing = fopen("missing.txt", "r");
    say(48, "_errno", "%s %d", missing ? "opened" : "null", errno);
    errno = 0;
    /* Labelled by hand, since perror writes its own text to standard error and returns nothing to
       print. */
    printf("75 perror: ");
    perror("p");
}

static void directories(void)
{
    int made = KelMakeDir("sub");
    say(32, "KelMakeDir", "%d %d", made, KelMakeDir("sub"));
    int changed = KelChangeDir("sub");
    say(31, "KelChangeDir", "%d %d", changed, KelChangeDir("missing"));
    FILE *f = fopen("file.txt", "w");
    if (f)
        fclose(f);
    char names[8][16];
    int n = 0, same = 1;
    KelDTA *dta = KelGetDTA();
    /* Ends at the first nonzero result, or after 8 entries, which is all that names holds. */
    for (int r = KelFindFirst(0, 0); r == 0 && n < 8; r = KelFindNext()) {
        /* Stays 1 only if the record keeps its address and both its names agree for every entry. */
        same = same && KelGetDTA() == dta && !strcmp(dta->short_name, dta->long_name);
        strcpy(names[n++], dta->long_name);
    }
    /* Makes the output independent of the directory's own order; the next line reads three rows,
       so at least three entries must have been found. */
    qsort(names, n, sizeof names[0], by_name);
    say(25, "KelFindFirst", "%d entries: %s %s %s", n, names[0], names[1], names[2]);
    say(26, "KelFindNext", "%d at the end", KelFindNext());
    say(24, "KelGetDTA", "%s", same ? "one record, both names" : "wrong");
    /* Leaves the directory and empties it first, so that the removal can succeed. */
    KelChangeDir("..");
    remove("sub/file.txt");
    int removed = KelRemoveDir("sub");
    say(33, "KelRemoveDir", "%d %d", removed, KelRemoveDir("sub"));
}

static void memory(void)
{
    char *p = malloc(10);
    say(6, "malloc", "%s", p ? "block" : "null");
    strcpy(p, "kept");
    p = realloc(p, 100000);
    say(57, "realloc", "[%s]", p);
    free(p);
    say(39, "free", "done");
    int *z = calloc(4, sizeof *z);
    say(56, "calloc", "%d %d %d %d", z[0], z[1], z[2], z[3]);
    free(z);
}

static void strings(void)
{
    char b[32];
    say(15, "strchr", "[%s]", strchr("hello world", 'o'));
    say(66, "strrchr", "[%s]", strrchr("hello world", 'o'));
    say(16, "strcmp", "%d %d", strcmp("abc", "abd") < 0, strcmp("abc", "abc"));
    say(17, "strncmp", "%d %d", strncmp("abc", "abd", 2), strncmp("abc", "abd", 3) < 0);
    say(18, "strcpy", "[%s]", strcpy(b, "copied"));
    say(19, "strlen", "%u", (unsigned)strlen("hello"));
    memset(b, 'x', 8);
    /* Pads with nulls up to the count of 5, so b[4] is 0 while b[5] keeps its x. */
    strncpy(b, "ab", 5);
    say(36, "strncpy", "[%s] %d %c", b, b[4], b[5]);
    say(37, "strcat", "[%s]", strcat(b, "cd"));
    say(77, "strncat", "[%s]", strncat(b, "efgh", 2));
    say(67, "strstr", "[%s]", strstr("haystack", "st"));
    say(68, "strpbrk", "[%s]", strpbrk("hello", "ol"));
    say(69, "strspn", "%u", (unsigned)strspn("aabbc", "ab"));
    say(70, "strcspn", "%u", (unsigned)strcspn("hello", "l"));
    const char *hay = "abcabc";
    say(71, "memchr", "%d %s", (int)((const char *)memchr(hay, 'c', 6) - hay),
        memchr(hay, 'd', 6) ? "found" : "null");
    strcpy(b, "123456");
    /* Source and target overlap: "123456" becomes "112346", where a naive forward copy would smear
       the 1. */
    memmove(b + 1, b, 4);
    say(45, "memmove", "[%s]", b);
    memcpy(b, "xy", 2);
    say(35, "memcpy", "[%s]", b);
    /* memset returns b + 2, so stepping back 2 shows the whole text, "xy--46". */
    say(41, "memset", "[%s]", (char *)memset(b + 2, '-', 2) - 2);
    say(47, "memcmp", "%d %d", memcmp("abc", "abd", 3) < 0, memcmp("abc", "abd", 2));
}

static void numbers(void)
{
    char *end;
    char b[64];
    say(58, "atoi", "%d", atoi(" -42x"));
    long l = strtol("0x1fz", &end, 16);
    say(59, "strtol", "%ld [%s]", l, end);
    say(60, "strtoul", "%lu", strtoul("4294967295", NULL, 10));
    say(84, "atof", "%g", atof("2.5e1"));
    say(73, "abs", "%d %d", abs(-7), abs(7));
    int i;
    double d;
    char w[8];
    int n = sscanf("12 ab 3.5", "%d %7s %lf", &i, w, &d);
    say(78, "sscanf", "%d: %d [%s] %g", n, i, w, d);
    /* Volatile, so the compiler cannot see the null coming and the library's own handling of %s
       gets it. */
    char *volatile nothing = NULL;
    n = sprintf(b, "%05.1f|%x|%s", 3.14159, 255, nothing);
    say(53, "sprintf", "%d [%s]", n, b);
    n = format(b, "%-4s|%+d", "ab", 5);
    say(52, "vsprintf", "%d [%s]", n, b);
    say(50, "vfprintf", "%s", "every line");
    say(4, "printf", "%s %5.2f %c", "via", 1.5, '!');
    int alnum = 0, xdigit = 0;
    for (const char *c = "a1_ Fg"; *c; c++) {
        /* Compared with 0 because the functions may return any nonzero value; the text has 4
           alphanumerics and 3 hexadecimal digits. */
        alnum += isalnum((unsigned char)*c) != 0;
        xdigit += isxdigit((unsigned char)*c) != 0;
    }
    say(79, "isalnum", "%d", alnum);
    say(80, "isxdigit", "%d", xdigit);
    int v[] = {5, 3, 9, 1};
    qsort(v, 4, sizeof v[0], by_value);
    say(61, "qsort", "%d %d %d %d", v[0], v[1], v[2], v[3]);
    int five = 5, four = 4;
    /* Relies on the qsort above and the same comparison: in 1 3 5 9 the 5 is at index 2, and 4 is
       absent. */
    int *hit = bsearch(&five, v, 4, sizeof v[0], by_value);
    say(62, "bsearch", "%d %s", (int)(hit - v), bsearch(&four, v, 4, sizeof v[0], by_value) ? "found" : "null");
}

static void library(void)
{
    time_t t2, t = time(&t2);
    say(30, "time", "%s", t == t2 && t > 1600000000 ? "now" : "wrong");
    /* 2000-02-29 01:02:03 UTC, a leap day in a century year; in UTC the weekday is 2 and the day
       of the year 59. */
    time_t leap = 951786123;
    struct tm *tm = localtime(&leap);
    say(63, "localtime", "%d %d %d %d %d %d %d %d %d", tm->tm_sec, tm->tm_min, tm->tm_hour,
        tm->tm_mday, tm->tm_mon, tm->tm_year, tm->tm_wday, tm->tm_yday, tm->tm_isdst);
    time_t zero = 0;
    char *c = ctime(&zero);
    say(29, "ctime", "%.24s|%d", c, c[24] == '\n' && c[25] == 0);
    say(64, "clock", "%ld", (long)clock());
    say(44, "getenv", "%s", getenv("PATH") ? "set" : "null");
    char *a = tmpnam(NULL);
    char first[L_tmpnam];
    /* Copied because the next tmpnam(NULL) may reuse the same buffer, which a == b then shows. */
    strcpy(first, a);
    char *b = tmpnam(NULL);
    say(49, "tmpnam", "%s %s %d", first, b, a == b);
    const char *none = strerror(0), *some = strerror(5);
    say(65, "strerror", "%.21s|%.21s|%d", none, some, some[strlen(some) - 1] == '\n');
    char *fr = setlocale(LC_ALL, "fr");
    say(74, "setlocale", "%s %s %s", setlocale(LC_ALL, NULL), setlocale(LC_ALL, ""), fr ? fr : "null");
    /* The check expects a previous handler that is not null; it is kept so that it can be put back
       below. */
    __sighandler_t before = signal(3, note);
    say(54, "signal", "%s", before && before != note ? "default before" : "wrong");
    int r = raise(3);
    say(55, "raise", "%d, handler got %d", r, got);
    signal(3, before);
}

int main(int argc, char **argv)
{
    HostServices *s = __tosk_services;
    say(1, "number", "%lu", s->number);
    say(3, "command buffer", "[%s] argc %d [%s]", s->command_buffer, argc, argv[0]);
    say(5, "genmain", "%s", *s->genmain && *s->genmain != main ? "holds crt0's runner of main" : "wrong");
    int k = fgetc(s->stdin_ptr);
    say(7, "stdin", "%c", k);
    /* Same stream as slot 7, so the end shows only if the letter came without a newline. */
    say(20, "fgetc", "%d at the end", fgetc(stdin));
    fprintf(s->stdout_ptr, " 8 stdout: written\n");
    fprintf(s->stderr_ptr, "38 stderr: written\n");
    files();
    directories();
    memory();
    strings();
    numbers();
    library();

    *s->genmain = count_arguments;
    /* Slot 0 runs whatever genmain holds at that moment, so each store must come just before its
       call. */
    say(0, "their_start", "%d", s->their_start(s));
    *s->genmain = aborts;
    say(40, "abort", "%d", s->their_start(s));
    *s->genmain = asserts;
    say(83, "_assert", "%d", s->their_start(s));
    /* Announced beforehand, as exit does not return. */
    say(46, "exit", "3");
    exit(3);
}
