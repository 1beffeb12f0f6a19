/* The functions a guest registers to run at its end: at exit, and when main
 * returns (crt0 hands main's result to exit). They run last registered
 * first, before the host's exit, which ends the guest's run. Linked only
 * with a guest that registers some: this exit then takes the place of the
 * plain slot call. */
#include <stdlib.h>
#include <tosk.h>

#define HANDLERS 32 /* as many as C promises */

struct handlers {
    void (*function[HANDLERS])(void);
    int count;
};

static struct handlers at_exit, at_quick_exit_;

static int add(struct handlers *h, void (*function)(void))
{
    if (h->count == HANDLERS)
        return -1;
    h->function[h->count++] = function;
    return 0;
}

/* The slot's exit does not return: it ends the run. */
static _Noreturn void leave(int status)
{
    __tosk_services->exit(status);
    __builtin_unreachable();
}

/* A handler that calls exit itself goes on with the ones left. */
static void run(struct handlers *h)
{
    while (h->count)
        h->function[--h->count]();
}

int atexit(void (*function)(void)) { return add(&at_exit, function); }
int at_quick_exit(void (*function)(void)) { return add(&at_quick_exit_, function); }

void exit(int status)
{
    run(&at_exit);
    leave(status);
}

void quick_exit(int status)
{
    run(&at_quick_exit_);
    leave(status);
}

void _Exit(int status) { leave(status); }
