/* Runs getmainargs on a text of the caller's choosing: the command is
 * "raw_command.exe TEXT", and TEXT, exactly as it stands after the first
 * blank, becomes the whole command buffer before slot 0 is called. A second
 * call of slot 0 in the same command then sees what the first split left. */
#include <stdio.h>
#include <string.h>
#include <tosk.h>

static int show(int argc, char **argv)
{
    printf("%d", argc);
    for (int i = 0; i < argc; i++)
        printf(" [%s]", argv[i]);
    printf(argv[argc] ? " unterminated\n" : "\n");
    return argc;
}

int _start(HostServices *s)
{
    tosk_attach(s);
    char *text = s->command_buffer;
    char *blank = strchr(text, ' ');
    const char *rest = blank ? blank + 1 : "";
    memmove(text, rest, strlen(rest) + 1);
    *s->genmain = show;
    int first = s->their_start(s);
    int second = s->their_start(s);
    return first * 100 + second;
}
