/* How a guest gets its arguments. The host calls the entry with the
 * services table; slot 3 holds the command's text, and slot 0 splits that
 * text into argc and argv and runs the main function stored through slot 5.
 * This is what crt0 does for every other sample; args does it itself (it is
 * built with -nostartfiles) so that it can show the text before the split.
 *
 *     tosk args.exe "two words"        prints the text, then each argument
 *
 * Blanks separate arguments (a tab does not); an argument that begins with
 * a double quote runs to the next one, blanks included. */
#include <stdio.h>
#include <tosk.h>

static int show(int argc, char **argv)
{
    printf("argc = %d\n", argc);
    for (int i = 0; i < argc; i++)
        printf("argv[%d] = [%s]\n", i, argv[i]);
    return argc;
}

int _start(HostServices *services)
{
    tosk_attach(services);  /* the guest library calls through the table */
    printf("command text: [%s]\n", services->command_buffer);
    *services->genmain = show;
    return services->their_start(services);
}
