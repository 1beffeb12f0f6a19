/* copy: a file copier on POSIX descriptors, for comparing a guest's output
 * with the same source built against the platform's C library.
 *
 *     copy [-a] [-v] [-n COUNT] [-s SKIP] SOURCE... DEST
 *
 * Copies each SOURCE ("-" for standard input) into DEST, created when
 * missing: replaced, or appended to with -a. -s skips the first SKIP bytes
 * of each source (by seeking, or by reading where it cannot seek), -n copies
 * at most COUNT bytes of each. -v tells what each source gave, then shows
 * DEST as it stands. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *program = "copy";

static void fail(const char *what, const char *name)
{
    fprintf(stderr, "%s: %s %s: error %d\n", program, what, name, errno);
    exit(1);
}

static void usage(void)
{
    fprintf(stderr, "usage: %s [-a] [-v] [-n COUNT] [-s SKIP] SOURCE... DEST\n", program);
    exit(2);
}

static long number(const char *text)
{
    char *end;
    long n = strtol(text, &end, 10);
    if (*text == 0 || *end != 0 || n < 0)
        usage();
    return n;
}

/* Writes all of buf, as many writes as it takes. */
static void put(int fd, const char *buf, size_t n, const char *name)
{
    while (n) {
        ssize_t k = write(fd, buf, n);
        if (k < 0)
            fail("cannot write", name);
        buf += k;
        n -= (size_t)k;
    }
}

/* Copies up to limit bytes (all with -1) of in to out; returns the count. */
static long pass(int in, int out, long limit, const char *name, const char *dest)
{
    char buf[100]; /* small, so that a copy takes several reads */
    long done = 0;
    while (limit < 0 || done < limit) {
        size_t want = limit < 0 || limit - done > (long)sizeof buf ? sizeof buf : (size_t)(limit - done);
        ssize_t k = read(in, buf, want);
        if (k < 0)
            fail("cannot read", name);
        if (k == 0)
            break;
        if (out >= 0)
            put(out, buf, (size_t)k, dest);
        done += k;
    }
    return done;
}

int main(int argc, char **argv)
{
    int append = 0, verbose = 0, c;
    long count = -1, skip = 0;
    while ((c = getopt(argc, argv, "avn:s:")) != -1) {
        switch (c) {
        case 'a': append = 1; break;
        case 'v': verbose = 1; break;
        case 'n': count = number(optarg); break;
        case 's': skip = number(optarg); break;
        default: usage();
        }
    }
    if (argc - optind < 2)
        usage();
    const char *dest = argv[argc - 1];
    int out = open(dest, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0666);
    if (out < 0)
        fail("cannot open", dest);

    for (int i = optind; i < argc - 1; i++) {
        const char *name = argv[i];
        int in = strcmp(name, "-") ? open(name, O_RDONLY) : STDIN_FILENO;
        if (in < 0)
            fail("cannot open", name);
        struct stat st;
        if (fstat(in, &st) < 0)
            fail("cannot look at", name);
        const char *how = "seeking";
        if (skip && lseek(in, skip, SEEK_SET) < 0) {
            if (errno != ESPIPE)
                fail("cannot seek in", name);
            how = "reading";
            pass(in, -1, skip, name, dest);
        }
        long n = pass(in, out, count, name, dest);
        if (verbose)
            printf("%s (%s): %ld bytes after skipping %ld by %s\n", name,
                   S_ISREG(st.st_mode) ? "file" : S_ISFIFO(st.st_mode) ? "pipe" : "other", n, skip, how);
        if (in != STDIN_FILENO && close(in) < 0)
            fail("cannot close", name);
    }
    if (close(out) < 0)
        fail("cannot close", dest);

    if (verbose) {
        int back = open(dest, O_RDONLY);
        if (back < 0)
            fail("cannot open", dest);
        off_t size = lseek(back, 0, SEEK_END);
        if (size < 0 || lseek(back, 0, SEEK_SET) != 0)
            fail("cannot seek in", dest);
        printf("%s: %ld bytes, a %s\n--\n", dest, (long)size, isatty(back) ? "terminal" : "file");
        fflush(stdout);  /* what printf holds goes before what write sends */
        pass(back, STDOUT_FILENO, -1, dest, "standard output");
        close(back);
    }
    return 0;
}
