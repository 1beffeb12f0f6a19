/* Ends its run in the ways that no program chooses, for the tests of what
 * the host does then. The word after its name in the command says how:
 *   null      writes through a null pointer
 *   elsewhere changes to the root directory, then writes through a null
 *             pointer
 *   service   hands a service a pointer that points nowhere
 *   divide    divides by zero (a fault on i386; ARM's division gives 0)
 *   stack     recurses until the stack runs out
 *   wait      reads a byte from standard input, for a signal from outside,
 *             and returns 0 once it has one
 *   flood     leaves a partial line on standard error, then writes lines to
 *             standard output until that fails
 *   first     calls a function whose first instruction faults
 *   data      runs the code at the start of the data segment, which faults
 *   long-name writes through a null pointer in a function whose name has
 *             100 characters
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
 *   lend-line the same as lend-out, with line buffering
 *   lend-file gives lent.txt a buffer in its own memory, leaves a line there
 *             and returns without closing it
 *   after     checks that its bss is all zero (the lent buffer and a large
 *             array), then prints the rest of standard input's line
 *   both      writes a line to standard output, then one to standard error
 * It takes the table itself: under the host it runs at the host's depth,
 * where exit and abort end the process. */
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

/* 100 characters: a report names it by its first 95. */
void a_function_whose_name_is_longer_than_a_fault_report_shows_of_it_so_that_the_report_cuts_it_short_now(void)
    __attribute__((noinline));
void a_function_whose_name_is_longer_than_a_fault_report_shows_of_it_so_that_the_report_cuts_it_short_now(void)
{
    volatile int *volatile p = 0;
    *p = 1;
}

/* Faults at its first instruction: a load through its argument (ARM), or
 * from address 0 (i386). */
__attribute__((naked, noinline)) void load_first(int *p __attribute__((unused)))
{
#ifdef __arm__
    __asm__("ldr r0, [r0]\n\tbx lr");
#else
    __asm__("movl 0, %eax\n\tret");
#endif
}

/* The program's one data object, so at the start of the data segment: the
 * same load as code of the ARM state or of i386, and a pointer that gives
 * the image data relocations, which its symbols follow. */
struct {
    unsigned char code[8];
    const char *name;
} in_data = {
#ifdef __arm__
    {0x00, 0x00, 0x90, 0xe5, 0x1e, 0xff, 0x2f, 0xe1},  /* ldr r0, [r0]; bx lr */
#else
    {0xa1, 0x00, 0x00, 0x00, 0x00, 0xc3},  /* movl 0, %eax; ret */
#endif
    "in_data"};

static void run_data(void)
{
    void (*code)(int *);
    void *at = in_data.code;
    memcpy(&code, &at, sizeof code);
    code(0);
}

int divide(void) __attribute__((noinline));
int divide(void)
{
    volatile int one = 1, zero = 0;
    return one / zero;
}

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
    fputs("left on standard error", stderr);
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
    if (!strcmp(mode, "lend-line")) {
        setvbuf(stdout, lent, _IOLBF, sizeof lent);
        printf("held in the guest's buffer\n");
        return 0;
    }
    if (!strcmp(mode, "lend-file")) {
        FILE *f = fopen("lent.txt", "w");
        if (!f || setvbuf(f, lent, _IOFBF, sizeof lent) != 0)
            return 1;
        fputs("held in the guest's buffer\n", f);
        return 0;
    }
    if (!strcmp(mode, "both")) {
        printf("to standard output\n");
        fputs("to standard error\n", stderr);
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
    else if (!strcmp(mode, "first"))
        load_first(0);
    else if (!strcmp(mode, "data"))
        run_data();
    else if (!strcmp(mode, "long-name"))
        a_function_whose_name_is_longer_than_a_fault_report_shows_of_it_so_that_the_report_cuts_it_short_now();
    else if (!strcmp(mode, "divide"))
        return divide();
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
