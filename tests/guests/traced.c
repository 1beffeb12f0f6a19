/* Calls whose trace lines are checked: variadic calls whose arguments sit
 * where each ABI puts them (doubles after an odd number of words, long long
 * pairs, arguments past the registers, long double), the va_list forms, the
 * scanf family's pointers, streams by name, buffers that a call fills or
 * leaves alone, and strings long or unprintable. Reads standard input to
 * its end. Prints "done". */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <tosk.h>

static int formatted(FILE *f, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vfprintf(f, format, ap);
    va_end(ap);
    return n;
}

static int into(char *s, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = vsprintf(s, format, ap);
    va_end(ap);
    return n;
}

int main(void)
{
    static int number, count;
    static short small;
    static char word[8], letters[4];
    static double real;
    char text[64] = "";
    char unknown[] = "%d %y %d\n";  /* not a literal: no format warning */

    printf("%d %f %d %g %s\n", 1, 2.5, 3, 0.25, "x y");
    printf("%lld|%d|%lld\n", 1LL << 40, -2, -3LL);
    printf("%d %d %d %d %d %d %g\n", 1, 2, 3, 4, 5, 6, 7.5);
    printf("%Lg %c %hhd %5.1s|%.*s|%*d %%\n", 1.5L, 'q', 300, "abc", 2, "xyz", 4, 9);
    printf("%p %s %.0s %x\n", (void *)0, (char *)0, (char *)16, 255u);
    printf(unknown, 1, 2);
    printf("%lc\n", 300u);
    fprintf(stdout, "%d|%g\n", 7, 0.5);
    formatted(stdout, "%s=%f\n", "v", -1.25);
    into(text, "%03d", 5);
    sprintf(text, "%s.exe", "hello");

    sscanf("12 ab 3.5", "%d %7s %lf", &number, word, &real);
    sscanf("7 8", "%d%n %hd", &number, &count, &small);
    sscanf("7 x", "%d %d", &number, &count);
    sscanf("xyz 8", "%2c%*s %[0-9]", letters, word);
    sscanf("", "%d", &number);

    FILE *f = fopen("traced.txt", "w");
    fputs("line\n", f);
    fclose(f);

    /* through the table: the compiler would expand these itself */
    HostServices *s = __tosk_services;
    char empty[32] = "";
    s->strcat(empty, "hello.exe");
    char tail[8] = "zzzzzzz";
    s->strncpy(tail, "ab", sizeof tail);
    s->strlen("0123456789012345678901234567890123456789");
    s->strlen("01234567890123456789012345678901234567890");
    s->strlen("a\n\x01\x1f\x7f\x80\"\\");
    char line[1024];
    while (fgets(line, sizeof line, stdin))
        ;
    remove("traced.txt");
    puts("done");
    return 0;
}
