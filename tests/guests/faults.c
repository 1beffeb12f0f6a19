/* A guest that drives the host into its limits, for the fault tests. Its
 * one argument names what it does:
 *   streams       opens streams until the table is full, then checks that
 *                 closing one frees its place and that all work again
 *   exhaust       allocates until malloc returns null, then frees it all
 *   exhaust-keep  the same without freeing
 *   double-free   frees a block twice
 *   overrun       overwrites the header of the block behind its own
 *   overrun-free  overwrites the header of the free chunk behind its block
 *   probe         measures the heap by allocating and appends the figures
 *                 to heap.log: where a fixed-size block lands, the largest
 *                 block it can get
 *   output        writes to standard output and to /dev/full, then records
 *                 in out.txt what the writes returned
 *   close-output  closes standard output, then writes out.txt
 *   args...       prints the length of its argument, which begins "args"
 *   tty-MODE      waits for one byte of input, then does MODE
 * It prints what it found and returns 0 when all went as expected.
 *
 * Built with -nostartfiles -DDIRECT, its entry runs main itself instead of
 * through the host's start-up (slot 0): it then runs at the host's own
 * nesting depth, where exit, and so heap damage, ends the process. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STREAMS 253
#define HEAP 30000000UL

static FILE *streams[STREAMS + 1];
static void *blocks[40000];

static int fail(const char *what)
{
    printf("faults: %s\n", what);
    return 1;
}

static char *name(int i)
{
    static char s[16];
    sprintf(s, "s%03d", i);
    return s;
}

/* Opens streams until fopen refuses one; the host's own open streams share
 * the table, so the count is 253 less those. */
static int check_streams(void)
{
    int n = 0;
    while (n <= STREAMS && (streams[n] = fopen(name(n), "w")))
        n++;
    if (n < 2 || n > STREAMS)
        return fail("the stream table is not bounded at 253");
    if (fclose(streams[1]) != 0 || !(streams[1] = fopen(name(1), "w")))
        return fail("a closed stream's place was not free again");
    if (fopen(name(n), "w"))
        return fail("a stream opened beyond the table");
    for (int i = 0; i < n; i++)
        if (fprintf(streams[i], "stream %d\n", i) < 0 || fclose(streams[i]) != 0)
            return fail("a stream could not be written and closed");
    for (int i = 0; i < n; i++)
        if (!(streams[i] = fopen(name(i), "r")))
            return fail("a stream did not open again after closing");
    for (int i = 0; i < n; i++) {
        char line[32], want[32];
        sprintf(want, "stream %d\n", i);
        if (!fgets(line, sizeof line, streams[i]) || strcmp(line, want) != 0 || fclose(streams[i]) != 0)
            return fail("a stream read back wrong");
    }
    printf("streams: %d open, the next refused, all usable again\n", n);
    return 0;
}

static int exhaust(int keep)
{
    static const unsigned long sizes[] = {1000000, 1000, 1};
    int n = 0;
    unsigned long total = 0;
    for (int s = 0; s < 3; s++)
        for (void *p; n < 40000 && (p = malloc(sizes[s])); total += sizes[s])
            blocks[n++] = p;
    if (n == 40000 || malloc(0))
        return fail("the heap did not run out");
    printf("exhaust: %d blocks, %lu bytes, then malloc returned null\n", n, total);
    if (keep)
        return 0;
    while (n)
        free(blocks[--n]);
    void *p = malloc(1000000);
    if (!p)
        return fail("the freed heap gave no memory");
    free(p);
    return 0;
}

static int probe(void)
{
    void *p = malloc(1000);
    unsigned long at = (unsigned long)p;
    free(p);
    unsigned long lo = 0, hi = HEAP;  /* malloc(lo) succeeds, malloc(hi) does not */
    while (hi - lo > 1) {
        unsigned long mid = lo + (hi - lo) / 2;
        if ((p = malloc(mid))) {
            free(p);
            lo = mid;
        } else {
            hi = mid;
        }
    }
    FILE *log = fopen("heap.log", "a");
    if (!log)
        return fail("heap.log does not open");
    fprintf(log, "%lx %lu\n", at, lo);
    return fclose(log) != 0;
}

static int output(void)
{
    static char block[10000];
    memset(block, 'x', sizeof block);
    int printed = 0;
    for (int i = 0; i < 100; i++)
        printed += printf("line %d of output that goes nowhere\n", i);
    size_t written = fwrite(block, 1, sizeof block, stdout);
    int flushed = fflush(stdout);
    /* A file on a full disk takes the bytes into its buffer and fails to
     * write them when it is closed. */
    FILE *full = fopen("/dev/full", "w");
    size_t kept = full ? fwrite(block, 1, 100, full) : 0;
    int closed = full ? fclose(full) : 0;
    FILE *f = fopen("out.txt", "w");
    if (!f)
        return fail("out.txt does not open");
    printf("after opening out.txt\n");
    fprintf(f, "printed %d written %lu flushed %d\n", printed, (unsigned long)written, flushed);
    fprintf(f, "full disk: kept %lu closed %d\n", (unsigned long)kept, closed);
    fflush(stdout);
    return fclose(f) != 0;
}

/* Run with standard error closed from the start: what goes to standard
 * error must not reach the file opened next. */
static int error_output(void)
{
    FILE *f = fopen("out.txt", "w");
    if (!f)
        return fail("out.txt does not open");
    fprintf(stderr, "after opening out.txt\n");
    fflush(stderr);
    fputs("only this\n", f);
    return fclose(f) != 0;
}

static int close_output(void)
{
    if (fclose(stdout) != 0)
        return fail("standard output did not close");
    FILE *f = fopen("out.txt", "w");
    if (!f)
        return 1;
    int printed = printf("after closing standard output\n");
    fprintf(f, "printed %d\n", printed);
    return fclose(f) != 0 ? 1 : 3;
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    if (!strncmp(mode, "tty-", 4)) {
        printf("waiting for a key\n");
        fgetc(stdin);
        mode += 4;
    }
    if (!strcmp(mode, "streams"))
        return check_streams();
    if (!strcmp(mode, "exhaust") || !strcmp(mode, "exhaust-keep"))
        return exhaust(!strcmp(mode, "exhaust-keep"));
    if (!strcmp(mode, "double-free")) {
        char *p = malloc(64);
        free(p);
        free(p);
        return fail("a double free went unnoticed");
    }
    if (!strcmp(mode, "overrun") || !strcmp(mode, "overrun-free")) {
        /* Blocks of up to 40 bytes take 80-byte chunks: the next chunk's
         * 40-byte header lies right behind the block. */
        char *volatile a = malloc(40);  /* volatile: the overrun is meant */
        char *b = !strcmp(mode, "overrun") ? malloc(40) : 0;
        memset(a, b ? 0 : 1, 80);
        if (b)
            free(b);
        else
            blocks[0] = malloc(100);
        return fail("an overwritten header went unnoticed");
    }
    if (!strcmp(mode, "probe"))
        return probe();
    if (!strcmp(mode, "output"))
        return output();
    if (!strcmp(mode, "error-output"))
        return error_output();
    if (!strcmp(mode, "close-output"))
        return close_output();
    if (!strncmp(mode, "args", 4)) {
        printf("args: %lu characters\n", (unsigned long)strlen(mode));
        return 0;
    }
    return fail("unknown mode");
}

#ifdef DIRECT
#include <tosk.h>

int _start(HostServices *services)
{
    tosk_attach(services);
    char *blank = strchr(services->command_buffer, ' ');
    char *argv[] = {services->command_buffer, blank ? blank + 1 : "", 0};
    return main(2, argv);
}
#endif
