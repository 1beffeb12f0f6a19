// Console line input. The terminal is raw, so the kernel neither echoes nor
// erases: fgets on standard input does both itself. Each character comes from
// fgetc and is echoed and flushed at once; backspace and delete take back the
// last character of this line; a newline is kept and ends the line. Nothing
// is flushed before the first read, so a pending prompt goes out with the
// first echo. Echo results are ignored: a failed echo must not change the line.
#include "internal/stream.h"

bool stream::lineInputOnStdin = true;
constinit FILE *stream::lineEcho = &__stdStreams[1];

namespace {
constexpr int backspace = 8, del = 127;
constexpr char erase[] = "\b \b";

// A pending prompt on standard output goes out with the first echo, also
// when the echo goes elsewhere.
void echo(const char *text)
{
    FILE *to = stream::lineEcho;
    if (to != stdout)
        fflush(stdout);
    if (to) {
        fputs(text, to);
        fflush(to);
    }
}
}

char *stream::lineInput(char *s, int n)
{
    if (n <= 0)
        return nullptr;
    if (n == 1) {
        s[0] = 0;
        return s;
    }
    int limit = n - 1, len = 0;
    // A pushed-back character has been read once already: it is kept without
    // echo, and a pushed-back newline ends the line by itself.
    int c = stdin->pushback;
    stdin->pushback = EOF;
    if (c != EOF && c != '\n')
        s[len++] = static_cast<char>(c);
    while (c != '\n' && len < limit) {
        c = fgetc(stdin);
        if (c == EOF)
            break;
        if (c == backspace || c == del) {
            if (len > 0) {
                echo(erase);
                len--;
            }
        } else {
            char typed[] = {static_cast<char>(c), 0};
            echo(typed);
            if (c != '\n')
                s[len++] = static_cast<char>(c);
        }
    }
    if (c == EOF && len == 0)
        return nullptr;
    if (len < limit)
        s[len++] = '\n';
    s[len] = 0;
    return s;
}
