/* counters: counts the words and numbers of a text, keeping its state the
 * way a library written for threaded callers does, in thread-local
 * variables: the tokenizer's place, each thread's table of words, a memo of
 * Collatz chain lengths and the running totals.
 *
 * Reads standard input. Prints what each line holds, then the most frequent
 * words, the chain length of every number and how often the memo knew it. */
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum kind { WORD, NUMBER, MARK, END };

struct totals {
    long lines, tokens;
    unsigned long smallest, largest;
};
extern _Thread_local struct totals totals;

/* The tokenizer's place in the line it was given. */
static _Thread_local const char *scan_at;

static void scan_start(const char *line)
{
    scan_at = line;
}

static int is_word_char(int c)
{
    return isalnum(c) || c == '\'' || c == '-';
}

static enum kind scan_next(char *token, size_t size)
{
    while (isspace((unsigned char)*scan_at))
        scan_at++;
    if (*scan_at == '\0')
        return END;
    const char *start = scan_at;
    enum kind kind = MARK;
    if (isalpha((unsigned char)*scan_at)) {
        while (is_word_char((unsigned char)*scan_at))
            scan_at++;
        kind = WORD;
    } else if (isdigit((unsigned char)*scan_at)) {
        while (isdigit((unsigned char)*scan_at))
            scan_at++;
        kind = NUMBER;
    } else {
        scan_at++;
    }
    size_t n = (size_t)(scan_at - start) < size ? (size_t)(scan_at - start) : size - 1;
    memcpy(token, start, n);
    token[n] = '\0';
    totals.tokens++;
    return kind;
}

/* Each thread's words, in an open-addressed table. */
struct word {
    char text[32];
    int count, first_line;
};
static __thread struct word words[512];
static __thread int distinct;

static unsigned hash(const char *s)
{
    unsigned h = 2166136261u;
    while (*s)
        h = (h ^ (unsigned char)*s++) * 16777619u;
    return h;
}

static void count_word(const char *token, int line)
{
    char lower[32];
    size_t i;
    for (i = 0; token[i] && i + 1 < sizeof lower; i++)
        lower[i] = (char)tolower((unsigned char)token[i]);
    lower[i] = '\0';
    unsigned slot = hash(lower) % 512;
    while (words[slot].count && strcmp(words[slot].text, lower) != 0)
        slot = (slot + 1) % 512;
    if (words[slot].count++ == 0) {
        strcpy(words[slot].text, lower);
        words[slot].first_line = line;
        distinct++;
    }
}

/* Collatz chain lengths below MEMO, remembered as they are found. */
enum { MEMO = 4096 };
static __thread unsigned short chain_memo[MEMO];
static __thread long memo_hits, memo_misses;

static unsigned chain(unsigned long long n)
{
    if (n <= 1)
        return 0;
    if (n < MEMO && chain_memo[n]) {
        memo_hits++;
        return chain_memo[n];
    }
    unsigned length = 1 + chain(n % 2 ? 3 * n + 1 : n / 2);
    if (n < MEMO) {
        memo_misses++;
        chain_memo[n] = (unsigned short)length;
    }
    return length;
}

/* "1 word", "3 words": into a buffer of the thread's own, as strerror's. */
static const char *plural(long n, const char *noun)
{
    static _Thread_local char text[48];
    snprintf(text, sizeof text, "%ld %s%s", n, noun, n == 1 ? "" : "s");
    return text;
}

static int by_count(const void *a, const void *b)
{
    const struct word *x = a, *y = b;
    if (x->count != y->count)
        return y->count - x->count;
    return strcmp(x->text, y->text);
}

_Thread_local struct totals totals = { .smallest = ULONG_MAX };

int main(void)
{
    char line[512], token[64];
    unsigned long numbers[64];
    int found = 0;
    while (fgets(line, sizeof line, stdin)) {
        int line_no = (int)++totals.lines;
        long seen[3] = { 0, 0, 0 };
        enum kind kind;
        scan_start(line);
        while ((kind = scan_next(token, sizeof token)) != END) {
            seen[kind]++;
            if (kind == WORD) {
                count_word(token, line_no);
            } else if (kind == NUMBER) {
                unsigned long value = strtoul(token, NULL, 10);
                if (found < 64)
                    numbers[found++] = value;
                totals.smallest = value < totals.smallest ? value : totals.smallest;
                totals.largest = value > totals.largest ? value : totals.largest;
            }
        }
        printf("line %2d: %s, ", line_no, plural(seen[WORD], "word"));
        printf("%s, ", plural(seen[NUMBER], "number"));
        printf("%s\n", plural(seen[MARK], "mark"));
    }

    struct word ranked[512];
    int n = 0;
    for (int i = 0; i < 512; i++)
        if (words[i].count)
            ranked[n++] = words[i];
    qsort(ranked, (size_t)n, sizeof ranked[0], by_count);
    printf("\n%s in ", plural(totals.tokens, "token"));
    printf("%s; ", plural(totals.lines, "line"));
    printf("%s\n", plural(distinct, "distinct word"));
    for (int i = 0; i < n && i < 8; i++)
        printf("%6d  %-12s (first on line %d)\n", ranked[i].count, ranked[i].text, ranked[i].first_line);

    printf("\nnumbers from %lu to %lu\n", totals.smallest, totals.largest);
    for (int i = 0; i < found; i++)
        printf("%8lu takes %3u steps to reach 1\n", numbers[i], chain(numbers[i]));
    printf("the memo knew %ld of %ld lengths\n", memo_hits, memo_hits + memo_misses);
    return 0;
}
