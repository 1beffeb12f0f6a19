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
 *   output        writes to standard output, then records in out.txt what
 *                 the writes returned
 * It prints what it found and returns 0 when all went as expected. */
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

static int check_streams(void)
{
    int n = 0;
    while (n <= STREAMS && (streams[n] = fopen(name(n), "w")))
        n++;
    if (n != STREAMS)
        return fail("the table does not hold exactly 253 streams");
    if (fclose(streams[100]) != 0 || !(streams[100] = fopen(name(100), "w")))
        return fail("a closed stream's place was not free again");
    if (fopen(name(STREAMS), "w"))
        return fail("a 254th stream opened");
    for (int i = 0; i < STREAMS; i++)
        if (fprintf(streams[i], "stream %d\n", i) < 0 || fclose(streams[i]) != 0)
            return fail("a stream could not be written and closed");
    for (int i = 0; i < STREAMS; i++)
        if (!(streams[i] = fopen(name(i), "r")))
            return fail("a stream did not open again after closing");
    for (int i = 0; i < STREAMS; i++) {
        char line[32], want[32];
        sprintf(want, "stream %d\n", i);
        if (!fgets(line, sizeof line, streams[i]) || strcmp(line, want) != 0 || fclose(streams[i]) != 0)
            return fail("a stream read back wrong");
    }
    printf("streams: 253 open, the 254th refused, all usable again\n");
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
    FILE *f = fopen("out.txt", "w");
    if (!f)
        return fail("out.txt does not open");
    printf("after opening out.txt\n");
    fprintf(f, "printed %d written %lu flushed %d\n", printed, (unsigned long)written, flushed);
    fflush(stdout);
    return fclose(f) != 0;
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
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
        char *a = malloc(40);
        char *b = !strcmp(mode, "overrun") ? malloc(40) : 0;
        memset(a, b ? 0 : 1, 80);
        if (b)
            free(b);
        else
            malloc(100);
        return fail("an overwritten header went unnoticed");
    }
    if (!strcmp(mode, "probe"))
        return probe();
    if (!strcmp(mode, "output"))
        return output();
    return fail("unknown mode");
}
