/* tally: a text tool in ordinary C, for comparing a guest's output with the
 * same source built against the platform's C library. It reads records
 * "YYYY-MM-DD amount category [note...]" from standard input, skips lines
 * it cannot read (and says which), and prints them sorted by category and
 * date, with each category's total, count and span of days, then a summary. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct record {
    time_t when;
    double amount;
    char category[24];
    char note[48];
};

static struct record records[1000];
static int count;

static int by_category_then_date(const void *a, const void *b)
{
    const struct record *x = a, *y = b;
    int c = strcmp(x->category, y->category);
    if (c)
        return c;
    return (x->when > y->when) - (x->when < y->when);
}

static int read_record(const char *line, struct record *r)
{
    int year, month, day, used = 0;
    if (sscanf(line, "%d-%d-%d %lf %23s %n", &year, &month, &day, &r->amount, r->category, &used) < 5)
        return 0;
    struct tm tm = {.tm_year = year - 1900, .tm_mon = month - 1, .tm_mday = day, .tm_hour = 12};
    r->when = mktime(&tm);
    for (char *c = r->category; *c; c++)
        *c = (char)toupper((unsigned char)*c);
    snprintf(r->note, sizeof r->note, "%s", line + used);
    r->note[strcspn(r->note, "\n")] = 0;
    return r->when != (time_t)-1;
}

static void day(time_t t, char *out, size_t n)
{
    strftime(out, n, "%a %d %b %Y (week %V)", gmtime(&t));
}

int main(void)
{
    char line[256];
    int number = 0;
    while (fgets(line, sizeof line, stdin)) {
        number++;
        if (line[0] == '#' || strspn(line, " \t\n") == strlen(line))
            continue;
        if (count < 1000 && read_record(line, &records[count]))
            count++;
        else
            printf("line %d skipped: %.20s%s\n", number, line, strlen(line) > 20 ? "..." : "");
    }
    qsort(records, count, sizeof records[0], by_category_then_date);

    double grand = 0;
    for (int i = 0; i < count;) {
        int j = i;
        double total = 0;
        while (j < count && !strcmp(records[j].category, records[i].category))
            total += records[j++].amount;
        char first[40], last[40];
        day(records[i].when, first, sizeof first);
        day(records[j - 1].when, last, sizeof last);
        printf("%-12s %3d %10.2f  %s .. %s, %.0f days\n", records[i].category, j - i, total, first, last,
               difftime(records[j - 1].when, records[i].when) / 86400);
        for (int k = i; k < j; k++)
            if (records[k].note[0])
                printf("    %+9.2f %s\n", records[k].amount, records[k].note);
        grand += total;
        i = j;
    }
    printf("%d records, total %.2f, mean %.4e\n", count, grand, count ? grand / count : 0.0);
    return count == 0;
}
