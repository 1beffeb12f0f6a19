/* Ends its run in the ways that no program chooses, for the tests of what
 * the host does then. The word after its name in the command says how:
 *   null      writes through a null pointer
 *   elsewhere changes to the root directory, then writes through a null
 *             pointer
 *   service   hands a service a pointer that points nowhere
 *   divide    divides by zero (a fault on i386; ARM's division gives 0)
 *   data      jumps into its data, to an instruction that the processor
 *             does not define
 *   stack     recurses until the stack runs out
 *   wait      reads a byte from standard input, for a signal from outside,
 *             and returns 0 once it has one
 *   flood     writes lines to standard output until that fails
 *   closed-return, closed-exit, closed-abort, closed-damage
 *             closes standard input, then returns 0, exits with 3, aborts,
 *             or frees a block twice
 * Before any of these it writes FILE_LINES lines into out.txt, which stay in
 * the stream's buffer, prints "partial" without a newline on standard output
 * and then "ready" on standard error.
 *   lend-out  gives standard output a buffer in its own memory, leaves a
 *             line there and returns
 *   lend-in   gives standard input a buffer in its own memory, reads one
 *             character of a line and returns
 *   after     checks that its bss is all zero (the lent buffer and a large
 *             array), then prints the rest of standard input's line
 * It takes the table itself: under the host it runs at the host's depth,
 * where exit and abort end the process. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>

#define FILE_LINES 100

static char lent[64];
char big[1 << 20];

/* Through volatile variables, so that the compiler cannot see the fault
 * coming and put something else in its place. */
void null_write(void) __attribute__((noinline));
void null_write(void)
{
    volatile int *volatile p = 0;
    *p = 1;
}

int divide(void) __attribute__((noinline));
int divide(void)
{
    volatile int one = 1, zero = 0;
    return one / zero;
}

/* Code in the data segment: an instruction that the processor does not define. */
#ifdef __arm__
unsigned int undefined_code[] = {0xe7f000f0};  /* udf #0 */
#else
unsigned char undefined_code[] = {0x0f, 0x0b};  /* ud2 */
#endif

/* Each frame hands its own to the next, so no call can become a jump. */
int recurse(volatile char *outer) __attribute__((noinline));
int recurse(volatile char *outer)
{
    volatile char frame[256];
    if (!outer)
        return 0;
    frame[0] = (char)(outer[0] + 1);
    return recurse(frame) + frame[1];
}

static void flood(void)
{
    for (;;)
        printf("a line of output that nobody reads any more\n");
}

static void prelude(void)
{
    FILE *f = fopen("out.txt", "w");
    for (int i = 0; f && i < FILE_LINES; i++)
        fprintf(f, "%04d%045d\n", i, i);
    printf("partial");
    fputs("ready\n", stderr);  /* once it is out, "partial" waits in standard output's buffer */
}

static int closed(const char *then)
{
    fclose(stdin);
    if (!strcmp(then, "exit"))
        exit(3);
    if (!strcmp(then, "abort"))
        abort();
    if (!strcmp(then, "damage")) {
        char *p = malloc(16);
        free(p);
        free(p);
    }
    return 0;
}

static int after(void)
{
    for (size_t i = 0; i < sizeof lent + sizeof big; i++)
        if (i < sizeof lent ? lent[i] : big[i - sizeof lent]) {
            printf("bss dirty\n");
            return 1;
        }
    char line[64];
    printf("bss clean, then [%s]\n", fgets(line, sizeof line, stdin) ? line : "(end of input)");
    return 0;
}

int _start(HostServices *s)
{
    tosk_attach(s);
    const char *blank = strchr(s->command_buffer, ' ');
    const char *mode = blank ? blank + 1 : "";

    if (!strcmp(mode, "lend-out")) {
        setvbuf(stdout, lent, _IOFBF, sizeof lent);
        printf("held in the guest's buffer\n");
        return 0;
    }
    if (!strcmp(mode, "lend-in")) {
        setvbuf(stdin, lent, _IOFBF, sizeof lent);
        printf("read %c\n", fgetc(stdin));
        return 0;
    }
    if (!strcmp(mode, "after"))
        return after();

    prelude();
    if (!strcmp(mode, "null"))
        null_write();
    else if (!strcmp(mode, "elsewhere")) {
        KelChangeDir("/");
        null_write();
    }
    else if (!strcmp(mode, "service")) {
        const char *volatile nowhere = (const char *)16;
        return (int)strlen(nowhere);
    }
    else if (!strcmp(mode, "divide"))
        return divide();
    else if (!strcmp(mode, "data")) {
        void (*volatile code)(void) = (void (*)(void))(uintptr_t)undefined_code;
        code();
    }
    else if (!strcmp(mode, "stack"))
        return recurse(lent);
    else if (!strcmp(mode, "wait"))
        return fgetc(stdin) == EOF;
    else if (!strcmp(mode, "flood"))
        flood();
    else if (!strncmp(mode, "closed-", 7))
        return closed(mode + 7);
    printf("\nunknown mode %s\n", mode);
    return -1;
}
