/* The guest library's C functions at work in a guest, one group a command:
 * the test compares what each prints with what C says it must be.
 *   ctype       each class function and case mapping over EOF and 0 to 255
 *   snprintf    truncation, the null buffer and the returned length
 *   strto       the strto* family: values, end pointers, ranges and errno
 *   string      strtok, strdup, strndup, strnlen, memccpy, strcoll, strxfrm
 *   stdlib      rand, the division and magnitude functions, aligned_alloc,
 *               system, localeconv, inttypes.h
 *   stdio       puts, putchar, getchar, getc and the scanf family on
 *               standard input, fscanf, tmpfile, fgetpos, freopen
 *   indicators  feof and ferror through reads, writes and their clearing
 *   time        mktime, gmtime, strftime, asctime, difftime
 *   atexit      handlers through exit (ARG "exit") or main's return
 *   errno       the sign each kind of failure stores, and tosk_errnum */
#include <ctype.h>
#include <errno.h>
#include <inttypes.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <tosk.h>

/* Picks one group of library calls by the first argument, runs it and prints raw results, so the
   exact output format is what gets compared. The groups share no state of their own; each returns
   the status that main passes on. Where errno is shown, it is set to 0 first, because a successful
   call leaves the old value in place. Calls whose order matters mostly stand in separate
   statements, since C fixes no order for the arguments of one call. */
static int (*const classes[])(int) = {isalnum, isalpha, isblank, iscntrl, isdigit, isgraph, islower,
                                      isprint, ispunct, isspace, isupper, isxdigit};

/* One line per function: the bytes of EOF, then 0 to 255, for which it holds. */
static int ctype(void)
{
    /* The label is the position in classes, so 4 stands for isdigit, whose line lists 48 to 57;
       inserting an entry renumbers those after it. */
    for (unsigned k = 0; k < sizeof classes / sizeof classes[0]; k++) {
        printf("%u:", k);
        for (int c = -1; c < 256; c++)
            if (classes[k](c))
                printf(" %d", c);
        putchar('\n');
    }
    printf("tolower:");
    for (int c = -1; c < 256; c++)
        if (tolower(c) != c)
            printf(" %d>%d", c, tolower(c));
    printf("\ntoupper:");
    for (int c = -1; c < 256; c++)
        if (toupper(c) != c)
            printf(" %d>%d", c, toupper(c));
    putchar('\n');
    return 0;
}

/* Passes its variable arguments on as a va_list, which is how vsnprintf gets exercised; the result
   is the full length, whatever n is. */
static int through_v(char *s, size_t n, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsnprintf(s, n, format, ap);
    va_end(ap);
    return r;
}

static int formatting(void)
{
    static const size_t sizes[] = {0, 1, 5, 6, 7, 64};
    for (unsigned i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
        char b[64];
        /* Fresh filler each turn keeps an earlier result from passing for this one. "abc|42" has 6
           characters, so size 6 cuts it to "abc|4" and 7 is the first that holds it with its null.
           At size 0 nothing is stored, so b has no terminator and must not be printed. */
        memset(b, '#', sizeof b);
        int r = snprintf(sizes[i] ? b : NULL, sizes[i], "%s|%d", "abc", 42);
        printf("%u: %d [%s]\n", (unsigned)sizes[i], r, sizes[i] ? b : "(null)");
    }
    char b[16];
    printf("v: %d [%s]\n", through_v(b, 8, "%5.2f%c", 3.14159, '!'), b);
    /* Nothing is written at size 0; the count alone, 500, shows that a wide field is measured in
       full. */
    printf("long: %d\n", snprintf(NULL, 0, "%0500d", 1));
    return 0;
}

/* Prints how many characters the conversion consumed. Since errno is read only here, nothing
   between the conversion and this call may change it. */
static void show_end(const char *name, const char *s, const char *end, const char *value)
{
    printf("%s: %s end %d errno %d\n", name, value, (int)(end - s), errno);
}

static int strto(void)
{
    /* "  1.5e3x" ends at offset 7, before the x, while "." and "+" hold no number and leave end at
       0. The two large exponents lie beyond a double's range on either side. */
    static const char *const doubles[] = {"  1.5e3x", "-0x1.8p1", "1e500", "1e-500", "inf", "nan(123)", ".", "+"};
    for (unsigned i = 0; i < sizeof doubles / sizeof doubles[0]; i++) {
        char *end, value[64];
        errno = 0;
        double d = strtod(doubles[i], &end);
        /* Hexadecimal output shows the exact bits, so no decimal rounding can hide a wrong last
           digit. */
        snprintf(value, sizeof value, "%a", d);
        show_end("strtod", doubles[i], end, value);
    }
    /* The first entry is LLONG_MAX; the second overflows strtoll but fits strtoull. Base 0 accepts
       the 0x prefix, whereas strtoimax in base 10 stops at the x with value 0 and end 1. strtoull
       negates "-42" modulo 2^64 and gives 18446744073709551574 without a range error. */
    static const char *const integers[] = {"9223372036854775807", "9223372036854775808", "-9223372036854775809",
                                           "0x7fffffffffffffff", "  -42z", "z"};
    for (unsigned i = 0; i < sizeof integers / sizeof integers[0]; i++) {
        char *end, value[64];
        errno = 0;
        long long n = strtoll(integers[i], &end, 0);
        snprintf(value, sizeof value, "%lld", n);
        show_end("strtoll", integers[i], end, value);
        errno = 0;
        unsigned long long u = strtoull(integers[i], &end, 0);
        snprintf(value, sizeof value, "%llu", u);
        show_end("strtoull", integers[i], end, value);
        errno = 0;
        intmax_t m = strtoimax(integers[i], &end, 10);
        snprintf(value, sizeof value, "%" PRIdMAX, m);
        show_end("strtoimax", integers[i], end, value);
    }
    char *end;
    errno = 0;
    /* Too large for a float, though a double would hold it, so this tells strtof from a strtod
       that is merely narrowed. */
    float f = strtof("3.4e39", &end);
    printf("strtof: %a errno %d; %a\n", (double)f, errno, (double)strtof("0.1", NULL));
    printf("strtoumax: %" PRIuMAX "; atol %ld; atoll %lld\n", strtoumax("18446744073709551615", NULL, 10),
           atol(" -77"), atoll("123456789012"));
    return 0;
}

static int strings(void)
{
    /* An array, not a pointer to a literal, because strtok writes nulls into it. Runs of
       separators count as one, so ";;" yields no empty token. */
    char text[] = "  one, two;;three ";
    for (char *t = strtok(text, " ,;"); t; t = strtok(NULL, " ,;"))
        printf("token [%s]\n", t);
    printf("after the last: %s\n", strtok(NULL, " ") ? "a token" : "null");
    volatile size_t past = 10;  /* a bound past the string's end, which strndup allows */
    char *d = strdup("copy"), *n = strndup("abcdef", 3), *m = strndup("ab", past);
    printf("strdup [%s] strndup [%s] [%s]\n", d, n, m);
    free(d);
    free(n);
    free(m);
    printf("strnlen %u %u %u\n", (unsigned)strnlen("hello", 3), (unsigned)strnlen("hello", 10),
           (unsigned)strnlen("", 5));
    char b[8] = "xxxxxxx";
    char *after = memccpy(b, "ab:cd", ':', 5);
    /* The second memccpy runs before printf reads b, so the text shown is its "abc"; the offset 3
       still comes from the first copy, which stopped just after the colon. */
    printf("memccpy [%.*s] %d %s\n", 3, b, (int)(after - b), memccpy(b, "abc", 'z', 3) ? "found" : "null");
    char x[8];
    printf("strcoll %d %d strxfrm %u [%s] %u\n", strcoll("a", "b") < 0, strcoll("b", "b"),
           (unsigned)strxfrm(x, "abc", sizeof x), x, (unsigned)strxfrm(x, "longer than eight", sizeof x));
    return 0;
}

static int stdlib(void)
{
    srand(1);
    int r1 = rand(), r2 = rand();
    /* The same seed must restart the sequence, so the next rand() has to repeat r1. */
    srand(1);
    printf("rand %d %d again %d, max %d\n", r1, r2, rand(), RAND_MAX);
    srand(12345);
    printf("rand after 12345: %d\n", rand());
    /* Division truncates toward zero and the remainder takes the dividend's sign: -7 by 2 gives -3
       and -1, 7 by -2 gives -3 and 1. */
    div_t q = div(-7, 2);
    ldiv_t l = ldiv(7L, -2L);
    lldiv_t ll = lldiv(-7000000000LL, 3LL);
    printf("div %d %d ldiv %ld %ld lldiv %lld %lld\n", q.quot, q.rem, l.quot, l.rem, ll.quot, ll.rem);
    printf("labs %ld llabs %lld %lld imaxabs %" PRIdMAX "\n", labs(-5L), llabs(-5LL), llabs(LLONG_MIN),
           imaxabs(-9));
    void *a = aligned_alloc(16, 100);
    printf("aligned_alloc %d %d %d\n", a && (unsigned long)a % 16 == 0, aligned_alloc(32, 100) == NULL,
           aligned_alloc(3, 10) == NULL);
    free(a);
    printf("system %d %d\n", system(NULL), system("ls"));
    struct lconv *c = localeconv();
    printf("lconv [%s] [%s] [%s] %d\n", c->decimal_point, c->thousands_sep, c->currency_symbol,
           c->frac_digits == CHAR_MAX);
    printf("int64 %" PRId64 " %" PRIx64 " %" PRIu32 "\n", INT64_MIN, UINT64_MAX, UINT32_MAX);
    return 0;
}

static int stdio(void)
{
    puts("puts line");
    putchar('p');
    putc('\n', stdout);
    int c1 = getchar(), c2 = getc(stdin);
    int n, got = scanf("%d", &n);
    int after = getchar();  /* the byte that ended the number, pushed back */
    char word[16];
    int w = scanf("%15s", word);
    printf("getchar %c getc %c scanf %d %d then %d, %d [%s]\n", c1, c2, got, n, after, w, word);
    printf("scanf %%d on a word %d\n", scanf("%d", &n));

    FILE *f = tmpfile();
    fprintf(f, "12 0x1f 2.5 word");
    /* A stream open for update needs a repositioning or a flush between writing and reading. */
    rewind(f);
    int i, x;
    double d;
    fpos_t start;
    fgetpos(f, &start);
    printf("fscanf %d", fscanf(f, "%d %x %lf %15s", &i, &x, &d, word));
    /* Printed in a separate call, because arguments beside the fscanf could be read before it
       stored them; %x turns 0x1f into 31. */
    printf(" %d %d %g %s\n", i, x, d, word);
    fsetpos(f, &start);
    printf("fsetpos again %d\n", fscanf(f, "%d", &i) == 1 && i == 12);
    fclose(f);

    FILE *g = fopen("reopened.txt", "w");
    fputs("first", g);
    /* Closing the old stream is part of freopen, and that flushes "first" to the file before it is
       read. */
    g = freopen("reopened.txt", "r", g);
    char line[16] = "";
    printf("freopen [%s]\n", g && fgets(line, sizeof line, g) ? line : "(failed)");
    fclose(g);
    remove("reopened.txt");
    return 0;
}

static int indicators(void)
{
    FILE *f = fopen("ind.txt", "w+");
    fputs("ab", f);
    rewind(f);
    printf("fresh %d %d\n", feof(f), ferror(f));
    /* The indicator is set by a read that fails at the end, not by reaching the last byte, hence
       the loop up to EOF. */
    while (fgetc(f) != EOF) {
    }
    printf("read out %d %d\n", feof(f), ferror(f));
    ungetc('x', f);
    printf("ungetc %d\n", feof(f));
    char b[8];
    /* Takes the pushed-back x, then meets the end again, which sets the indicator that ungetc had
       cleared. */
    fread(b, 1, sizeof b, f);
    printf("fread short %d\n", feof(f));
    clearerr(f);
    printf("clearerr %d\n", feof(f));
    /* clearerr did not move the position, so this read fails at once and sets the indicator anew. */
    const char *got = fgets(b, sizeof b, f) ? "text" : "null";
    printf("fgets at end %s %d\n", got, feof(f));
    fseek(f, 0, SEEK_SET);
    printf("fseek %d\n", feof(f));
    fclose(f);
    remove("ind.txt");

    FILE *full = fopen("/dev/full", "w");
    /* Without a buffer the device's refusal shows at the fputc itself, not at a later flush;
       setvbuf has to precede other operations on the stream. */
    setvbuf(full, NULL, _IONBF, 0);
    fputc('x', full);
    printf("full %d %d\n", ferror(full), feof(full));
    /* Unlike fseek, rewind also clears the error indicator. */
    rewind(full);
    printf("rewind %d\n", ferror(full));
    fprintf(full, "%d", 1);
    printf("fprintf %d\n", ferror(full));
    fclose(full);
    return 0;
}

static int times(void)
{
    struct tm tm = {.tm_year = 124, .tm_mon = 1, .tm_mday = 30, .tm_hour = 25};  /* 2024-02-30 25:00 */
    /* Normalizes tm in place: February 30 of a leap year at 25:00 becomes 2024-03-02 01:00. It
       also fills in the weekday and day of the year that %a, %j and %V need, so strftime must come
       after it. */
    time_t t = mktime(&tm);
    char b[64];
    strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S %a %j %V %Z", &tm);
    printf("mktime %ld [%s]\n", (long)t, b);
    printf("gmtime+asctime %s", asctime(gmtime(&t)));
    printf("difftime %.1f\n", difftime(t, 0));
    return 0;
}

/* One failure: what it stored in errno (or returned), and whether
 * tosk_errnum of that matches C's positive constant. */
static void failure(const char *what, int error, int expected)
{
    printf("%s %d %d\n", what, error, tosk_errnum(error) == expected);
}

static int errors(void)
{
    errno = 0;
    fopen("missing.txt", "r");
    failure("fopen", errno, ENOENT);
    errno = 0;
    remove("missing.txt");
    failure("remove", errno, ENOENT);
    /* Opening a directory for reading works and only the read fails, so errno is cleared after the
       fopen. */
    FILE *dir = fopen(".", "r");
    errno = 0;
    fgetc(dir);
    failure("fgetc", errno, EISDIR);
    errno = 0;
    fseek(dir, 0, 7);
    failure("fseek", errno, EINVAL);
    fclose(dir);
    errno = 0;
    /* Out of range only where long has 32 bits; a 64-bit long would hold it and leave errno at 0. */
    strtol("99999999999", NULL, 10);
    failure("strtol", errno, ERANGE);
    errno = 0;
    signal(9, SIG_IGN);
    failure("signal", errno, EINVAL);
    /* These services return their error directly, so errno plays no part. */
    failure("KelMakeDir", KelMakeDir("."), EEXIST);
    failure("KelChangeDir", KelChangeDir("missing"), ENOENT);
    failure("zero", 0, 0);
    return 0;
}

static void first(void) { puts("first registered, last run"); }
static void second(void) { puts("second registered, first run"); }

static int at_exit(const char *how)
{
    /* Handlers run in reverse order of registration, on either way out; the statuses 5 and 6 tell
       the two ways apart. */
    atexit(first);
    atexit(second);
    puts("main ends");
    if (!strcmp(how, "exit"))
        exit(5);
    return 6;
}

int main(int argc, char **argv)
{
    /* A missing argument becomes the empty text, which matches no group and ends in status 99. */
    const char *group = argc > 1 ? argv[1] : "";
    if (!strcmp(group, "ctype"))
        return ctype();
    if (!strcmp(group, "snprintf"))
        return formatting();
    if (!strcmp(group, "strto"))
        return strto();
    if (!strcmp(group, "string"))
        return strings();
    if (!strcmp(group, "stdlib"))
        return stdlib();
    if (!strcmp(group, "stdio"))
        return stdio();
    if (!strcmp(group, "indicators"))
        return indicators();
    if (!strcmp(group, "time"))
        return times();
    if (!strcmp(group, "errno"))
        return errors();
    if (!strcmp(group, "atexit"))
        return at_exit(argc > 2 ? argv[2] : "");
    puts("unknown group");
    return 99;
}
