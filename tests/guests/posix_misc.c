/* POSIX functions of the guest library, one group a command, each printing
 * a table of calls and results that the test compares with the same program
 * built on glibc:
 *   getopt       POSIX getopt over many argument vectors, errors included
 *                (its messages go to standard error)
 *   getopt_long  getopt_long and getopt_long_only: abbreviations, option
 *                arguments, permutation, the '+' and '-' orders
 *   strings      <strings.h>, and <ctype.h>'s isascii and toascii
 *   dirent DIR   listings, nested walks and their errors in the tree that
 *                the test made in the current directory, whose path is DIR
 *   cwd DIR      getcwd and chdir in that tree
 *   time         timespec_get and gettimeofday against time() */
#define _DEFAULT_SOURCE
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#ifdef __tosk__
#include <tosk.h>
#endif

#define COUNT(a) (sizeof(a) / sizeof(a)[0])

/* Splits words at blanks into argv (at most 15). */
static int split(char *words, char **argv)
{
    int argc = 0;
    for (char *w = strtok(words, " "); w && argc < 15; w = strtok(NULL, " "))
        argv[argc++] = w;
    argv[argc] = NULL;
    return argc;
}

static void print_rest(int argc, char **argv)
{
    printf(" | optind %d [", optind);
    for (int i = 1; i < argc; i++)
        printf(i > 1 ? " %s" : "%s", argv[i]);
    puts("]");
}

/* Each answer: the option (?, : with optopt) and its optarg. */
static void print_answer(int c)
{
    if (c == '?' || c == ':')
        printf(" %c%c", c, optopt ? optopt : '0');
    else if (c == 1)
        printf(" 1");
    else
        printf(" %c", c);
    if (optarg)
        printf("=%s", optarg);
}

static const struct {
    const char *optstring, *args;
    int opterr;
} getopt_cases[] = {
    { "ab:c", "prog -a -b x -c operand", 1 },
    { "ab:c", "prog -ab x -cbfoo", 1 },
    { "ab:c", "prog -acb", 1 },           /* missing argument at the end */
    { ":ab:c", "prog -acb", 1 },          /* ... reported as ':', quietly */
    { "ab:c", "prog -x -a", 1 },          /* unknown, reported */
    { "ab:c", "prog -x -a", 0 },          /* ... quietly with opterr 0 */
    { ":ab:c", "prog -ax -y", 1 },
    { "ab:c", "prog -a operand -c", 1 },  /* stops at the first operand */
    { "ab:c", "prog -a -- -c", 1 },
    { "ab:c", "prog -a - -c", 1 },        /* a lone "-" is an operand */
    { "ab:c", "prog -b -- -c", 1 },       /* "--" as an option-argument */
    { "ab:c", "prog -b - -a", 1 },
    { "ab:c", "prog -:", 1 },             /* ':' is never an option */
    { "ab:c", "prog", 1 },
    { "a:b::", "prog -bvalue -b -a1", 1 }, /* "::", optional: only attached */
    { "+ab", "prog -a x -b", 1 },
    { "ab", "prog -aaba", 1 },
};

static int getopt_group(void)
{
    /* Words of their own for each case: glibc may look at the last
     * argument of the scan before when optind is set back to 1. */
    static char words[COUNT(getopt_cases)][128];
    for (size_t k = 0; k < COUNT(getopt_cases); k++) {
        char *argv[16];
        snprintf(words[k], sizeof words[k], "%s", getopt_cases[k].args);
        int argc = split(words[k], argv), c;
        optind = 1;
        opterr = getopt_cases[k].opterr;
        optopt = 0;
        printf("%s [%s]:", getopt_cases[k].optstring, getopt_cases[k].args);
        while ((c = getopt(argc, argv, getopt_cases[k].optstring)) != -1)
            print_answer(c);
        print_rest(argc, argv);
    }
    return 0;
}

static int flag;
static const struct option long_options[] = {
    { "verbose", no_argument, NULL, 'v' },
    { "verify", no_argument, NULL, 'V' },
    { "file", required_argument, NULL, 'f' },
    { "color", optional_argument, NULL, 'C' },
    { "colour", optional_argument, NULL, 'C' }, /* the same: "col" is no ambiguity */
    { "flag", no_argument, &flag, 7 },
    { "x", no_argument, NULL, 'X' },
    { NULL, 0, NULL, 0 },
};

static const struct {
    const char *optstring, *args;
    int long_only;
} long_cases[] = {
    { "vf:", "prog --verbose --file=a --file b --flag", 0 },
    { "vf:", "prog --verb --veri --ver", 0 },              /* prefixes, and an ambiguous one */
    { "vf:", "prog --col --color=red --colour blue", 0 },  /* optional: only after '=' */
    { "vf:", "prog --verbose=1 --nope --nope=2 --file", 0 },
    { ":vf:", "prog --file", 0 },
    { "vf:", "prog a -v b --file x c -- -v d", 0 },        /* permuted: operands last */
    { "vf:", "prog a -vfx b", 0 },
    { "vf:", "prog a b", 0 },
    { "+vf:", "prog -v a --verbose", 0 },                  /* '+': stop at an operand */
    { "-vf:", "prog -v a --verbose b", 0 },                /* '-': operands as option 1 */
    { "vf:", "prog -verbose", 0 },                         /* short options v, e, ... */
    { "vf:", "prog -verbose -fi x -v -ve -x --x", 1 },     /* getopt_long_only */
    { "vf:", "prog -fil=a -q -", 1 },
};

static int getopt_long_group(void)
{
    for (size_t k = 0; k < COUNT(long_cases); k++) {
        char words[128], *argv[16];
        snprintf(words, sizeof words, "%s", long_cases[k].args);
        int argc = split(words, argv), c, index = -1;
        optind = 0; /* starts the scan afresh, permutation and all */
        optopt = 0;
        flag = 0;
        printf("%s%s [%s]:", long_cases[k].long_only ? "only " : "", long_cases[k].optstring,
               long_cases[k].args);
        const char *optstring = long_cases[k].optstring;
        while ((c = long_cases[k].long_only ? getopt_long_only(argc, argv, optstring, long_options, &index)
                                            : getopt_long(argc, argv, optstring, long_options, &index)) != -1) {
            print_answer(c ? c : '0');
            if (index >= 0)
                printf("#%d", index);
            index = -1;
        }
        printf(" flag %d", flag);
        print_rest(argc, argv);
    }
    return 0;
}

static int sign(int n) { return (n > 0) - (n < 0); }

static int strings_group(void)
{
    static const char *const pairs[][2] = {
        { "abc", "ABC" }, { "abc", "abd" }, { "ABD", "abc" }, { "ab", "abc" }, { "", "" },
        { "Hello[", "hello{" }, { "a\xe9", "A\xc9" }, { "Z", "a" }, { "_", "A" },
    };
    for (size_t k = 0; k < COUNT(pairs); k++)
        printf("strcasecmp %d strncasecmp2 %d strncasecmp0 %d\n", sign(strcasecmp(pairs[k][0], pairs[k][1])),
               sign(strncasecmp(pairs[k][0], pairs[k][1], 2)), sign(strncasecmp(pairs[k][0], pairs[k][1], 0)));
    static const int bits[] = { 0, 1, 2, 12, 0x40000000, (int)0x80000000u, -1 };
    for (size_t k = 0; k < COUNT(bits); k++)
        printf("ffs(%d) %d\n", bits[k], ffs(bits[k]));
    char s[] = "0123456789";
    bcopy(s, s + 2, 5); /* overlapping */
    printf("bcopy [%s]", s);
    bzero(s + 1, 3);
    printf(" bzero [%s] [%s]", s, s + 4);
    printf(" bcmp %d %d %d\n", !!bcmp("abc", "abd", 3), bcmp("abc", "abd", 2), bcmp("x", "y", 0));
    const char *path = "/usr/lib/x.so";
    printf("index %d rindex %d index-none %d index-nul %d\n", (int)(index(path, '/') - path),
           (int)(rindex(path, '/') - path), index(path, 'q') == NULL, (int)(index(path, 0) - path));
    printf("isascii %d %d %d %d toascii %d %d\n", !!isascii('a'), !!isascii(127), isascii(128), isascii(-1),
           toascii(0xc1), toascii('z'));
    return 0;
}

static int by_name(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

/* The names in path, sorted, or NULL with errno. */
static int sorted_names(const char *path, char **names, int most)
{
    DIR *d = opendir(path);
    if (!d)
        return -1;
    int n = 0;
    errno = 0;
    for (struct dirent *e; (e = readdir(d)) && n < most;)
        names[n++] = strdup(e->d_name);
    int error = errno;
    closedir(d);
    qsort(names, n, sizeof *names, by_name);
    errno = error;
    return n;
}

/* A walk that opens each directory while its parent is open, and prints
 * every path under path, sorted, with the depth. */
static void walk(const char *path, int depth)
{
    DIR *d = opendir(path);
    if (!d) {
        printf("  %s: errno %d\n", path, errno);
        return;
    }
    char *names[64];
    int n = 0;
    for (struct dirent *e; (e = readdir(d)) && n < 64;)
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            names[n++] = strdup(e->d_name);
    qsort(names, n, sizeof *names, by_name);
    for (int i = 0; i < n; i++) {
        char sub[512];
        snprintf(sub, sizeof sub, "%s/%s", path, names[i]);
        DIR *probe = opendir(sub);
        printf("  %d %s%s\n", depth, sub, probe ? "/" : "");
        if (probe) {
            closedir(probe);
            walk(sub, depth + 1);
        }
        free(names[i]);
    }
    closedir(d); /* closed after its subdirectories: they nest */
}

static const char *start;

/* The current directory as the path under the start, or its errno. */
static void print_cwd(const char *label)
{
    char buf[1024];
    errno = 0;
    if (!getcwd(buf, sizeof buf))
        printf("%s: getcwd errno %d\n", label, errno);
    else if (!strncmp(buf, start, strlen(start)))
        printf("%s: START%s\n", label, buf + strlen(start));
    else
        printf("%s: %s\n", label, buf);
}

static int dirent_group(void)
{
    char *names[64];
    int n = sorted_names("t", names, 64);
    printf("t:");
    for (int i = 0; i < n; i++)
        printf(" %s", names[i]);
    putchar('\n');

    DIR *d = opendir(".");
    int dots = 0;
    for (struct dirent *e; (e = readdir(d));)
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            dots += e->d_type == DT_DIR;
    errno = 0;
    int ended = readdir(d) == NULL && readdir(d) == NULL;
    printf("dots DT_DIR %d, readdir at the end %d errno %d", dots, ended, errno);
    rewinddir(d);
    printf(", after rewinddir %d\n", readdir(d) != NULL);
    closedir(d);

    puts("walk:");
    walk("t", 0);
    walk("link", 0); /* a link to a directory lists that directory */

    static const char *const wrong[] = { "missing", "t/f1", "t/f1/x", "", "missing/t" };
    for (size_t k = 0; k < COUNT(wrong); k++) {
        errno = 0;
        d = opendir(wrong[k]);
        printf("opendir(\"%s\") %s errno %d\n", wrong[k], d ? "opened" : "null", errno);
    }

    /* The current directory stays what it was, however it was reached. */
    print_cwd("before");
    chdir("link");
    n = sorted_names("..", names, 64);
    printf("from link, ..: %d names", n);
    print_cwd(", still");
    chdir(start);
    chdir("t/a/deep/..");
    n = sorted_names("../..", names, 64);
    printf("from t/a/deep/.., ../..: %d names", n);
    print_cwd(", still");
    chdir(start);

    /* A current directory that has been removed is still the one after. */
    chdir("gone");
    rmdir("../gone");
    n = sorted_names(".", names, 64);
    printf("removed, .: %d names", n);
    n = sorted_names(start, names, 64);
    printf(", start: %d names", n);
    errno = 0;
    FILE *f = fopen("new", "w");
    printf(", a new file in it: %s\n", f ? "made" : "refused");
    print_cwd("removed");
    chdir(start);
    return 0;
}

static int cwd_group(void)
{
    print_cwd("start");
    static const char *const ways[] = { "t/a", "link", "link/..", "t", "alias", "alias/a/deep", "/", "missing",
                                       "t/f1", "" };
    for (size_t k = 0; k < COUNT(ways); k++) {
        errno = 0;
        int r = chdir(ways[k]);
        char label[64];
        snprintf(label, sizeof label, "chdir(\"%s\") %d errno %d", ways[k], r, errno);
        print_cwd(label);
        chdir(start);
    }
#ifdef __tosk__
    KelChangeDir("t/a"); /* around the library: getcwd still knows */
#else
    chdir("t/a");
#endif
    print_cwd("the directory service's change");
    chdir(start);

    char buf[1024];
    size_t length = strlen(start);
    /* Each result is taken before errno is printed. */
    char *r[3];
    int e[3];
    size_t sizes[3] = { length + 1, length, 0 };
    for (int k = 0; k < 3; k++) {
        errno = 0;
        r[k] = getcwd(buf, sizes[k]);
        e[k] = errno;
    }
    printf("exact size %d, one short %d errno %d, zero %d errno %d\n", r[0] == buf, !r[1], e[1], !r[2], e[2]);
    char *mine = getcwd(NULL, 0);
    printf("allocated %d", mine && !strcmp(mine, start));
    free(mine);
    mine = getcwd(NULL, length + 1);
    printf(", allocated to size %d", mine && !strcmp(mine, start));
    free(mine);
    errno = 0;
    mine = getcwd(NULL, 2);
    printf(", short %d errno %d\n", !mine, errno);

    chdir("gone");
    rmdir("../gone");
    print_cwd("removed");
    chdir(start);
    print_cwd("back");
    return 0;
}

static int time_group(void)
{
    struct timespec ts;
    struct timeval tv;
    struct timezone tz = { 1, 1 };
    time_t before = time(NULL);
    int got = timespec_get(&ts, TIME_UTC);
    int r = gettimeofday(&tv, &tz);
    time_t after = time(NULL);
    printf("timespec_get %d, in time %d, nsec in range %d\n", got == TIME_UTC,
           before <= ts.tv_sec && ts.tv_sec <= after, ts.tv_nsec >= 0 && ts.tv_nsec < 1000000000);
    printf("gettimeofday %d, in time %d, usec in range %d, zone %d %d\n", r,
           before <= tv.tv_sec && tv.tv_sec <= after, tv.tv_usec >= 0 && tv.tv_usec < 1000000,
           tz.tz_minuteswest, tz.tz_dsttime);
    printf("timespec_get of another base %d, without a zone %d\n", timespec_get(&ts, 0),
           gettimeofday(&tv, NULL));
    return 0;
}

int main(int argc, char **argv)
{
    const char *group = argc > 1 ? argv[1] : "";
    start = argc > 2 ? argv[2] : "";
    if (!strcmp(group, "getopt"))
        return getopt_group();
    if (!strcmp(group, "getopt_long"))
        return getopt_long_group();
    if (!strcmp(group, "strings"))
        return strings_group();
    if (!strcmp(group, "dirent"))
        return dirent_group();
    if (!strcmp(group, "cwd"))
        return cwd_group();
    if (!strcmp(group, "time"))
        return time_group();
    puts("unknown group");
    return 99;
}
