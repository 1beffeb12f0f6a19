/* Reads the table's data slots straight from the table, with no crt0 and no
 * guest library: the number in slot 1, the null slots, and the command text
 * in slot 3 before anything has split it. Returns the text's length. */
#include <tosk.h>

int _start(HostServices *s)
{
    void *const *slot = (void *const *)s;
    s->printf("slot 1: %lu\n", s->number);
    s->printf("null slots:");
    for (int i = 0; i < TOSK_SLOT_COUNT; i++)
        if (!slot[i])
            s->printf(" %d", i);
    s->printf("\nslot 3: [%s]\n", s->command_buffer);
    return (int)s->strlen(s->command_buffer);
}
