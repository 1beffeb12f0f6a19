// Slot 0: runs the guest's own main function, stored through slot 5, one
// nesting level deeper, with the command buffer split into arguments.
#include <string.h>
#include "core/startup.h"
#include "services/host.h"

using services::maxArguments;

namespace {

char *argumentVector[maxArguments + 1];

char *skipBlanks(char *p)
{
    while (*p == ' ')
        p++;
    return p;
}

}  // namespace

// Splits the command buffer in place: blanks separate arguments (a tab is
// an ordinary character); a parameter that begins with a double quote runs
// to the next one, blanks included.
int getmainargs(int *argc, char ***argv)
{
    char *text = services::commandBuffer;
    argumentVector[0] = text;
    char *rest = strchr(text, ' ');
    if (rest)
        *rest++ = 0;
    else
        rest = text + strlen(text);
    rest = skipBlanks(rest);

    int i = 1;
    while (*rest) {
        char delimiter = ' ';
        if (*rest == '"') {
            delimiter = '"';
            rest++;
        }
        argumentVector[i++] = rest;
        char *end = strchr(rest, delimiter);
        if (!end)
            break;
        *end = 0;
        rest = skipBlanks(end + 1);
        if (i == maxArguments)
            break;
    }
    argumentVector[i] = nullptr;
    *argc = i;
    *argv = argumentVector;
    return 0;
}

int their_start(void *)
{
    int argc;
    char **argv;
    getmainargs(&argc, &argv);
    return __start(argc, argv);
}

namespace {

bool needsQuotes(const char *a) { return !*a || *a == '"' || strchr(a, ' '); }

char *append(char *p, const char *s)
{
    size_t n = strlen(s);
    memcpy(p, s, n + 1);
    return p + n;
}

}  // namespace

services::Join services::joinCommand(const char *program, int argc, char *const *argv, int *bad)
{
    if (strchr(program, ' '))
        return Join::blankInName;
    if (argc > maxArguments - 1)
        return Join::tooMany;
    size_t length = strlen(program);
    for (int i = 0; i < argc; i++) {
        bool quoted = needsQuotes(argv[i]);
        if (quoted && strchr(argv[i], '"')) {
            *bad = i;
            return Join::unquotable;
        }
        length += 1 + strlen(argv[i]) + 2 * quoted;
    }
    if (length >= commandBufferSize)
        return Join::tooLong;

    char *p = commandBuffer;
    p = append(p, program);
    for (int i = 0; i < argc; i++) {
        bool quoted = needsQuotes(argv[i]);
        *p++ = ' ';
        if (quoted)
            *p++ = '"';
        p = append(p, argv[i]);
        if (quoted)
            *p++ = '"';
    }
    *p = 0;
    return Join::done;
}
