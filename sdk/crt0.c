/* The guest's entry: the host calls it with the services table. It hands
 * main to the host's start-up through slot 5 and runs it through slot 0, so
 * main gets the command's arguments and exit() ends up here as the result.
 * main's own result goes through exit too, which runs atexit's functions. */
#include <stdlib.h>
#include <tosk.h>

int main(int argc, char **argv);

static int run_main(int argc, char **argv) { exit(main(argc, argv)); }

int _start(HostServices *services)
{
    tosk_attach(services);
    *services->genmain = run_main;
    return services->their_start(services);
}
