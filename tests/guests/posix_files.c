/* Files by descriptor, stat and unistd at work: each call with its result,
 * and errno by name where it failed. "files" runs in an empty directory
 * with a pipe as standard input and gives what any POSIX system gives, so
 * it is compared with the platform's C library; the other groups show what
 * is tosk's own. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *error_name(int e)
{
    static const struct {
        int number;
        const char *name;
    } names[] = {
        {EPERM, "EPERM"},     {ENOENT, "ENOENT"},   {EBADF, "EBADF"},           {EACCES, "EACCES"},
        {EEXIST, "EEXIST"},   {ENOTDIR, "ENOTDIR"}, {EISDIR, "EISDIR"},         {EINVAL, "EINVAL"},
        {EMFILE, "EMFILE"},   {ENOTTY, "ENOTTY"},   {ESPIPE, "ESPIPE"},         {EROFS, "EROFS"},
        {ENOTEMPTY, "ENOTEMPTY"}, {EOVERFLOW, "EOVERFLOW"}, {ENOTSUP, "ENOTSUP"},
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++)
        if (names[i].number == e)
            return names[i].name;
    return "?";
}

/* A call that fails returns -1, or 0 for isatty. */
static void show(const char *call, long result, int failed)
{
    printf("%s = %ld", call, result);
    if (failed)
        printf(" %s", error_name(errno));
    printf("\n");
}
#define T(call) (errno = 0, result = (long)(call), show(#call, result, result < 0))
#define TTY(fd) (errno = 0, result = isatty(fd), show("isatty(" #fd ")", result, result == 0))
static long result;

static char buf[256];

static void got(long n) { printf("  [%.*s]\n", n > 0 ? (int)n : 0, buf); }

/* The type, and the size of a regular file (a directory's differs from
 * one file system to the next). */
static void kind(const char *what, const struct stat *st)
{
    printf("  %s: reg %d dir %d fifo %d chr %d", what, S_ISREG(st->st_mode) != 0, S_ISDIR(st->st_mode) != 0,
           S_ISFIFO(st->st_mode) != 0, S_ISCHR(st->st_mode) != 0);
    if (S_ISREG(st->st_mode))
        printf(" size %ld", (long)st->st_size);
    printf("\n");
}

static void contents(const char *path)
{
    FILE *f = fopen(path, "rb");
    size_t n = f ? fread(buf, 1, sizeof buf, f) : 0;
    if (f)
        fclose(f);
    printf("  %s holds [%.*s]\n", path, (int)n, buf);
}

static void files(void)
{
    struct stat st;
    int fd;
    FILE *f;

    /* The standard descriptors; standard input is a pipe. */
    T(fileno(stdin));
    T(fileno(stdout));
    T(fileno(stderr));
    TTY(0);
    T(lseek(0, 0, SEEK_CUR));
    T(fstat(0, &st));
    kind("stdin", &st);
    T(read(0, buf, sizeof buf));
    got(result);
    T(read(0, buf, sizeof buf));
    T(read(1, buf, 1));
    T(write(0, "x", 1));

    /* Writing, seeking, reading back; the lowest free number each time. */
    T(fd = open("a", O_WRONLY | O_CREAT | O_TRUNC, 0666));
    T(write(fd, "hello world\n", 12));
    T(lseek(fd, 0, SEEK_CUR));
    T(lseek(fd, 6, SEEK_SET));
    T(write(fd, "W", 1));
    T(lseek(fd, -1, SEEK_SET));
    T(lseek(fd, 0, 7));
    T(read(3, buf, 4));
    T(fstat(3, &st));
    kind("a", &st);
    T(open("a", O_RDONLY));
    T(read(4, buf, 5));
    got(result);
    T(read(4, buf, sizeof buf));
    got(result);
    T(read(4, buf, sizeof buf));
    T(write(4, "x", 1));
    T(lseek(4, -3, SEEK_END));
    T(read(4, buf, sizeof buf));
    got(result);
    TTY(4);
    TTY(99);
    T(close(3));
    T(close(3));
    T(close(-1));
    T(read(99, buf, 1));
    T(write(3, "x", 1));

    /* Creating, appending, overwriting, truncating. */
    T(open("b", O_RDONLY));
    T(open("a", O_WRONLY | O_CREAT | O_EXCL, 0666));
    T(open("b", O_RDWR | O_CREAT | O_EXCL, 0666));
    T(write(3, "12345", 5));
    T(lseek(3, 1, SEEK_SET));
    T(read(3, buf, 3));
    got(result);
    T(write(3, "x", 1));
    T(lseek(3, 0, SEEK_CUR));
    T(open("a", O_WRONLY | O_APPEND));
    T(lseek(5, 0, SEEK_SET));
    T(write(5, "more\n", 5));
    T(lseek(5, 0, SEEK_CUR));
    T(open("a", O_WRONLY));
    T(write(6, "J", 1));
    T(close(6));
    contents("a");
    T(open("c", O_RDONLY | O_CREAT, 0666));
    T(read(6, buf, 1));
    T(open("c", O_WRONLY | O_CREAT | O_APPEND, 0666));
    T(write(7, "one\n", 4));
    T(open("c", O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0666));
    T(write(8, "two\n", 4));
    T(lseek(8, 0, SEEK_SET));
    T(read(8, buf, sizeof buf));
    got(result);
    contents("c");
    T(open("missing", O_WRONLY | O_APPEND));
    T(open("missing", O_RDWR | O_TRUNC));
    T(open("missing", O_WRONLY));
    T(access("missing", F_OK));
    T(open("b", O_RDWR | O_TRUNC));
    T(fstat(9, &st));
    kind("b", &st);
    T(creat("b", 0666));
    T(write(10, "z", 1));
    T(fstat(9, &st));
    kind("b", &st);
    for (int n = 3; n <= 10; n++)
        if (n != 4)
            close(n);
    T(fstat(9, &st));

    /* Directories. */
    T(mkdir("d", 0777));
    T(mkdir("d", 0777));
    T(mkdir("missing/d", 0777));
    T(open("d", O_WRONLY));
    T(open("d", O_RDWR | O_CREAT, 0666));
    T(fd = open("d", O_RDONLY));
    T(fstat(fd, &st));
    kind("d", &st);
    T(read(fd, buf, 1));
    T(close(fd));
    T(stat("d", &st));
    kind("d", &st);
    T(stat(".", &st));
    kind(".", &st);
    T(stat("a", &st));
    kind("a", &st);
    T(stat("missing", &st));
    T(stat("a/x", &st));
    T(open("a/x", O_RDONLY));
    T(mkdir("d/e", 0777));
    T(rmdir("d"));
    T(rmdir("a"));
    T(rmdir("missing"));
    T(unlink("d"));
    T(rmdir("d/e"));
    T(rmdir("d"));

    /* Identity: two names of one file are the same file, two files are not. */
    {
        struct stat one, other, opened;
        T(stat("a", &one));
        T(stat("./a", &other));
        printf("  same file by two names %d\n", one.st_ino == other.st_ino && one.st_dev == other.st_dev);
        T(fd = open("a", O_RDONLY));
        T(fstat(fd, &opened));
        printf("  fstat of it the same %d\n", one.st_ino == opened.st_ino && one.st_dev == opened.st_dev);
        T(close(fd));
        T(stat(".", &other));
        printf("  the directory another %d\n", one.st_ino != other.st_ino);
    }

    /* access. */
    T(access("a", F_OK));
    T(access("a", R_OK));
    T(access("a", W_OK));
    T(access("a", R_OK | W_OK));
    T(access("a", X_OK));
    T(access(".", R_OK | X_OK));
    T(access("a", 99));
    T(access("a/x", F_OK));

    /* fileno and fdopen: a stream and its descriptor are one. */
    f = fopen("e", "w");
    T(fd = fileno(f));
    T(fileno(f));
    T(write(fd, "by descriptor\n", 14));
    fputs("by stream\n", f);
    T(fclose(f));
    T(write(fd, "x", 1));
    T(fd = open("e", O_RDONLY));
    f = fdopen(fd, "r");
    T(f != NULL);
    T(fdopen(fd, "w") == NULL);
    printf("  errno %s\n", error_name(errno));
    T(fgets(buf, sizeof buf, f) != NULL);
    printf("  [%s]\n", strtok(buf, "\n"));
    T(fclose(f));
    T(close(fd));
    T(fd = open("e", O_RDONLY));

    /* unlink. */
    T(unlink("a"));
    T(unlink("a"));
    T(stat("a", &st));
}

/* What stdio wrote keeps its place before write's bytes, on both
 * standard streams. */
static void order(void)
{
    printf("one ");
    write(1, "two ", 4);
    printf("three\n");
    fputs("four ", stderr);
    write(2, "five\n", 5);
    fprintf(stderr, "six ");
    close(2);
    write(1, "seven\n", 6);
    fprintf(stderr, "eight\n");
}

/* Run on a terminal: standard input and output are one. */
static void terminal(void)
{
    struct stat st;
    TTY(0);
    TTY(1);
    TTY(2);
    T(fstat(0, &st));
    kind("stdin", &st);
    printf("ready\n");
    T(read(0, buf, sizeof buf));
    got(result);
    T(read(0, buf, 3));
    got(result);
    T(read(0, buf, sizeof buf));
    got(result);
    T(read(0, buf, sizeof buf));
}

/* What tosk cannot have: permissions that creation would not give, and
 * whether a directory may be written. */
static void refused(void)
{
    T(open("private", O_WRONLY | O_CREAT | O_TRUNC, 0600));
    T(open("private", O_RDWR | O_CREAT | O_EXCL, 0640));
    T(access("private", F_OK));
    T(mkdir("private", 0700));
    T(access("private", F_OK));
    T(open("public", O_WRONLY | O_CREAT, 0644));
    T(open("public", O_WRONLY | O_CREAT, 0600));
    T(mkdir("public", 0700));
    T(mkdir("shared", 0755));
    T(access("shared", W_OK));
    T(access("shared", X_OK));
    T(open("public", O_RDONLY | 04000)); /* O_NONBLOCK */
}

/* stat of a FIFO, which opening for reading would wait on. */
static void fifo(void)
{
    struct stat st;
    T(stat("fifo", &st));
    kind("fifo", &st);
    T(access("fifo", R_OK | W_OK));
}

/* A file larger than 32-bit offsets reach. */
static void big(void)
{
    struct stat st;
    T(stat("big", &st));
    T(open("big", O_RDONLY));
}

int main(int argc, char **argv)
{
    static const struct {
        const char *name;
        void (*run)(void);
    } groups[] = {
        {"files", files}, {"order", order}, {"terminal", terminal}, {"refused", refused}, {"fifo", fifo},
        {"big", big},
    };
    for (size_t i = 0; i < sizeof groups / sizeof groups[0]; i++)
        if (argc > 1 && !strcmp(argv[1], groups[i].name)) {
            groups[i].run();
            return 0;
        }
    fprintf(stderr, "usage: posix_files files|order|terminal|refused|fifo|big\n");
    return 2;
}
