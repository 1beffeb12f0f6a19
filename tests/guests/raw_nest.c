/* Ends runs in every way there is, at depth 1 or one level down. The
 * command is "raw_nest.exe [wait:][keep:][top:]ACTION": wait: first prints
 * "ready" and reads one byte from standard input; keep: leaves a stream open
 * at depth 1; top: does ACTION here, in the run that the host called (depth
 * 1); otherwise ACTION runs in a nested run through slot 0, and what slot 0
 * returns is printed and returned. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>

static HostServices *host;
static char action[64];

static void returning_handler(int n) { printf("handler %d returns\n", n); }

/* Handlers that raise their own signal again, abort, or exit. */
static void raising_handler(int n)
{
    printf("handler %d raises %d: %d\n", n, n, raise(n));
}
static void aborting_handler(int n)
{
    printf("handler %d aborts\n", n);
    abort();
}
static void exiting_handler(int n)
{
    printf("handler %d exits\n", n);
    exit(6);
}

/* Opens a file for writing and leaves the text in its buffer. */
static FILE *leave_open(const char *name, const char *text)
{
    FILE *f = fopen(name, "w");
    if (f)
        fputs(text, f);
    else
        printf("cannot open %s\n", name);
    return f;
}

static int exit_three(int argc, char **argv)
{
    (void)argv;
    printf("depth 3: argc %d\n", argc);
    exit(3);
}

static int act(void)
{
    if (!strcmp(action, "return5"))
        return 5;
    if (!strncmp(action, "exit", 4))
        exit(atoi(action + 4));
    if (!strcmp(action, "abort"))
        abort();
    if (!strcmp(action, "handler")) {
        signal(SIGABRT, returning_handler);
        abort();
    }
    if (!strcmp(action, "raise-in-handler")) {  /* runs once per raise */
        signal(3, raising_handler);
        raise(3);
        raise(3);
        return signal(3, SIG_DFL) == raising_handler;
    }
    if (!strcmp(action, "abort-in-handler")) {
        signal(SIGABRT, aborting_handler);
        abort();
    }
    if (!strcmp(action, "leave-handler")) {  /* by exit: signal 3 stays held by nothing */
        signal(3, exiting_handler);
        raise(3);
    }
    if (!strcmp(action, "three")) {
        *host->genmain = exit_three;
        printf("depth 2: slot 0 returned %d\n", host->their_start(host));
        exit(4);
    }
    if (!strcmp(action, "kept")) {  /* no newline: stays in the buffer */
        fputs("kept", stdout);
        exit(0);
    }
    if (!strcmp(action, "partial")) {  /* output and a stream left for termination */
        leave_open("partial.txt", "closed by exit\n");
        fputs("partial", stdout);
        exit(2);
    }
    if (!strcmp(action, "unclosed")) {
        leave_open("unclosed.txt", "closed at the end\n");
        return 0;
    }
    if (!strcmp(action, "hog"))  /* leaves too little for another program area */
        return malloc(22000000) != NULL;
    if (!strcmp(action, "damage")) {  /* a double free */
        void *p = malloc(8);
        free(p);
        free(p);
        return 0;
    }
    if (!strcmp(action, "freed-stream")) {  /* damage that only the final close finds */
        free(leave_open("freed.txt", "lost\n"));
        return 0;
    }
    if (!strcmp(action, "freed-among")) {  /* the same among streams full of text */
        static char text[5001];
        memset(text, 'x', 5000);
        leave_open("a0.txt", text);
        leave_open("a1.txt", text);
        FILE *freed = leave_open("freed.txt", "lost\n");
        leave_open("a3.txt", text);
        leave_open("a4.txt", text);
        free(freed);
        fputs("pending", stdout);
        exit(2);
    }
    printf("unknown action %s\n", action);
    return -1;
}

static int nested_main(int argc, char **argv)
{
    (void)argc, (void)argv;
    return act();
}

static const char *strip(const char *s, const char *prefix, int *found)
{
    size_t n = strlen(prefix);
    *found = !strncmp(s, prefix, n);
    return *found ? s + n : s;
}

int _start(HostServices *s)
{
    tosk_attach(s);
    host = s;
    const char *word = strchr(s->command_buffer, ' ');
    int wait, keep, top;
    word = strip(word ? word + 1 : "", "wait:", &wait);
    word = strip(word, "keep:", &keep);
    word = strip(word, "top:", &top);
    strncpy(action, word, sizeof action - 1);

    if (wait) {
        printf("ready\n");
        printf("read %d\n", fgetc(stdin));
    }
    if (keep)
        leave_open("kept.txt", "opened at depth 1\n");
    if (top)
        return act();

    *s->genmain = nested_main;
    int r = s->their_start(s);
    if (!strcmp(action, "kept"))
        fputs("to standard error\n", stderr);
    printf("slot 0 returned %d\n", r);
    signal(SIGABRT, SIG_DFL);  /* the next command finds the default again */
    return r;
}
