/* Calls slot 0 without storing a main function of its own: the nested run
 * is then the host's main, on the arguments of this command. */
#include <tosk.h>

int _start(HostServices *s)
{
    int r = s->their_start(s);
    s->printf("slot 0 returned %d\n", r);
    return r + 40;
}
