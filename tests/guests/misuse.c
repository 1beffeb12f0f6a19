/* Ordinary guest bugs and outside events that must not take the host down,
 * for the tests of what the host does then. Its first argument says what:
 *   uaf-self N   mallocs N blocks of 40 bytes, frees every other one, makes
 *                every word of each freed block point at itself, then
 *                mallocs 1000 bytes and prints "survived"
 *   uaf-fill N   the same, filling the freed blocks with 'A'
 *   big-flush    puts 1,000,000 bytes into a 1 MiB standard-output buffer,
 *                says "flushing" on standard error and flushes
 *   wait-fault   leaves a line in out.txt's buffer and "partial" in standard
 *                output's, says "ready" on standard error, reads a byte and
 *                writes through a null pointer
 *   pending      leaves "pending" in standard output's buffer, reads a
 *                byte, then writes a line to standard error
 *   pointers     calls every slot that is defined for a pointer that points
 *                nowhere (with a count of 0, or where only the kernel reads
 *                it) with one, and prints "pointers: N calls"
 *   jump-return, jump-exit
 *                runs a nested main through slot 0 that writes jump.txt and
 *                longjmps back out of its run; then returns 0, or exits 3
 *   large-write  writes 7,000 bytes without a newline to standard output,
 *                then a line to standard error */
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>

static void *blocks[4000];

static int use_after_free(int count, int self)
{
    if (count > (int)(sizeof blocks / sizeof blocks[0]))
        return 2;
    for (int i = 0; i < count; i++)
        blocks[i] = malloc(40);
    for (int i = 0; i < count; i += 2)
        free(blocks[i]);
    for (int i = 0; i < count; i += 2) {
        void **words = blocks[i];
        for (int w = 0; w < 40 / (int)sizeof(void *); w++)
            words[w] = self ? (void *)&words[w] : 0;
        if (!self)
            memset(blocks[i], 'A', 40);
    }
    printf("survived %d\n", malloc(1000) != NULL);
    return 0;
}

static int big_flush(void)
{
    static char text[1000000];
    for (size_t i = 0; i < sizeof text; i++)
        text[i] = (char)('a' + i % 26);
    if (setvbuf(stdout, NULL, _IOFBF, 1 << 20) != 0 || fwrite(text, 1, sizeof text, stdout) != sizeof text)
        return 1;
    fputs("flushing\n", stderr);
    return fflush(stdout) != 0;
}

static int wait_fault(void)
{
    FILE *f = fopen("out.txt", "w");
    if (f)
        fputs("a line of the file\n", f);
    printf("partial");
    fputs("ready\n", stderr);
    fgetc(stdin);
    volatile int *volatile nowhere = 0;
    *nowhere = 1;
    return 1;
}

/* Through the table, so that the compiler can neither fold a call away nor
 * see the pointer. */
static int pointers(void)
{
    HostServices *s = __tosk_services;
    char *volatile p = (char *)16;
    char d[8] = "d";
    int calls = 0;
#define CALL(e) ((void)(e), calls++)
    CALL(s->strncmp(p, p, 0));
    CALL(s->strncat(d, p, 0));
    CALL(s->strncpy(p, p, 0));
    CALL(s->memcpy(p, p, 0));
    CALL(s->memmove(p, p, 0));
    CALL(s->memset(p, 0, 0));
    CALL(s->memcmp(p, p, 0));
    CALL(s->memchr(p, 'x', 0));
    CALL(s->fwrite(p, 1, 0, stdout));
    CALL(s->fread(p, 1, 0, stdin));
    CALL(s->setvbuf(stderr, p, _IONBF, 0));
    CALL(s->qsort(p, 0, 1, 0));
    CALL(s->bsearch(p, p, 0, 1, 0));
    CALL(s->remove(p));
    CALL(s->rename(p, p));
    CALL(s->KelChangeDir(p));
    CALL(s->KelMakeDir(p));
    CALL(s->KelRemoveDir(p));
    printf("pointers: %d calls\n", calls);
    return 0;
}

static jmp_buf back;

static int jumping_main(int argc, char **argv)
{
    (void)argc, (void)argv;
    FILE *f = fopen("jump.txt", "w");
    if (f)
        fputs("written before the jump\n", f);
    longjmp(back, 1);
}

static int jump(int then_exit)
{
    if (!setjmp(back)) {
        *__tosk_services->genmain = jumping_main;
        __tosk_services->their_start(__tosk_services);
        return 1;
    }
    printf("back in the parent\n");
    if (then_exit)
        exit(3);
    return 0;
}

static int large_write(void)
{
    static char text[7000];
    memset(text, 'x', sizeof text);
    fwrite(text, 1, sizeof text, stdout);
    fputs("a line on standard error\n", stderr);
    return 0;
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    int n = argc > 2 ? atoi(argv[2]) : 0;
    if (!strcmp(mode, "uaf-self") || !strcmp(mode, "uaf-fill"))
        return use_after_free(n, !strcmp(mode, "uaf-self"));
    if (!strcmp(mode, "big-flush"))
        return big_flush();
    if (!strcmp(mode, "wait-fault"))
        return wait_fault();
    if (!strcmp(mode, "pending")) {
        printf("pending");
        fgetc(stdin);
        fputs("a line on standard error\n", stderr);
        return 0;
    }
    if (!strcmp(mode, "pointers"))
        return pointers();
    if (!strcmp(mode, "jump-return") || !strcmp(mode, "jump-exit"))
        return jump(!strcmp(mode, "jump-exit"));
    if (!strcmp(mode, "large-write"))
        return large_write();
    printf("unknown mode %s\n", mode);
    return 2;
}
