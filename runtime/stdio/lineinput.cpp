// Console line input. The terminal is raw, so the kernel neither echoes nor
// erases: fgets on standard input does both itself. Each character comes from
// fgetc and is echoed and flushed at once; backspace and delete take back the
// last character of this line; a newline is kept and ends the line. Nothing
// is flushed before the first read, so a pending prompt goes out with the
// first echo. Echo results are ignored: a failed echo must not change the line.
#include "stream.h"

bool stream::lineInputOnStdin = true;

namespace {
constexpr int backspace = 8, del = 127;
constexpr char erase[] = "\b \b";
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
                fputs(erase, stdout);
                fflush(stdout);
                len--;
            }
        } else {
            fputc(c, stdout);
            fflush(stdout);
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
