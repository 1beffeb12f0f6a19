/* The guest's entry: the host calls it with the services table. It hands
 * main to the host's start-up through slot 5 and runs it through slot 0, so
 * main gets the command's arguments and exit() ends up here as the result. */
#include <tosk.h>

int main(int argc, char **argv);

int _start(HostServices *services)
{
    tosk_attach(services);
    *services->genmain = main;
    return services->their_start(services);
}
