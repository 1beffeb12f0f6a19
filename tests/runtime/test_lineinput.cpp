// Line input inside the process, on pipes put under the standard streams:
// the cases a terminal cannot show deterministically (read failures, a
// failed echo, what stays in standard output's buffer). Typing itself is
// tested through a pseudo-terminal (tests/e2e/test_lineinput.py).
#include <stdio.h>
#include "internal/stream.h"
#include "tests/runtime/check.h"
#include "tests/runtime/files.h"

namespace {

// Standard input reads from one pipe, standard output writes into another.
struct Console {
    int in[2], out[2];
    FILE savedIn = *stdin, savedOut = *stdout;
    bool ok = files::pipe(in) && files::pipe(out);

    Console()
    {
        stdin->fd = in[0];
        stdout->fd = out[1];
    }

    ~Console()
    {
        *stdin = savedIn;
        *stdout = savedOut;
        int fds[] = {in[0], in[1], out[0], out[1]};
        for (int fd : fds)
            __close(fd);
    }

    void type(const char *s) { __write(in[1], s, files::length(s)); }
    void hangUp() { __close(in[1]); in[1] = -1; }

    // True when what reached the output pipe so far is exactly s.
    bool shown(const char *s)
    {
        static char buf[64];
        __write(out[1], "|", 1);  // an end mark, so that reading never waits
        size_t n = files::length(s), k = 0;
        while (k < sizeof buf) {
            int r = __read(out[0], buf + k, sizeof buf - k);
            if (r <= 0)
                return false;
            k += r;
            if (buf[k - 1] == '|')
                break;
        }
        return k == n + 1 && memcmp(buf, s, n) == 0;
    }
};

bool gives(const char *got, const char *want) { return got && files::equal(got, want); }

void testEchoAndErase()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    c.type("ab\bc\n\x7fx\x7f\x7f");
    c.hangUp();
    CHECK(gives(fgets(s, sizeof s, stdin), "ac\n"));
    CHECK(c.shown("ab\b \bc\n"));
    // Erasing stops at the start of the line; the end of input ends the line.
    CHECK(fgets(s, sizeof s, stdin) == nullptr);
    CHECK(c.shown("x\b \b"));
    CHECK(feof(stdin) && !ferror(stdin));
}

// A prompt waits in standard output's buffer until the first echo takes it along.
void testPromptGoesWithFirstEcho()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    fputs("? ", stdout);
    c.type("a");
    c.hangUp();
    CHECK(gives(fgets(s, 2, stdin), "a"));
    CHECK(c.shown("? a"));
    fputs("? ", stdout);
    CHECK(fgets(s, sizeof s, stdin) == nullptr);
    CHECK(c.shown("") && stdout->wlen == 2);  // nothing was echoed, so nothing was sent
    stdout->wlen = 0;
}

// A read that fails counts as end of input and sets the error indicator, for
// fgetc and line input alike; a pushed-back character is still a line.
void testReadFailure()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    stdin->fd = c.out[1];  // a write-only descriptor: every read fails
    CHECK_EQ(fgetc(stdin), EOF);
    CHECK(ferror(stdin) && !feof(stdin));
    clearerr(stdin);
    CHECK(fgets(s, sizeof s, stdin) == nullptr);
    CHECK(ferror(stdin));
    clearerr(stdin);
    ungetc('x', stdin);
    CHECK(gives(fgets(s, sizeof s, stdin), "x\n"));
    CHECK(ferror(stdin));
    CHECK(c.shown(""));
}

// Echo failures change nothing the caller receives.
void testFailedEcho()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    stdout->fd = c.in[0];  // a read-only descriptor: every echo fails
    c.type("ab\bc\n");
    c.hangUp();
    CHECK(gives(fgets(s, sizeof s, stdin), "ac\n"));
}

// A pushed-back newline is a whole line: the next line is left to the next call.
void testPushedBackNewline()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    c.type("ab\n");
    c.hangUp();
    ungetc('\n', stdin);
    CHECK(gives(fgets(s, sizeof s, stdin), "\n"));
    CHECK(gives(fgets(s, sizeof s, stdin), "ab\n"));
    CHECK(c.shown("ab\n"));
}

// Line input goes by the stream's identity: another record on the same pipe
// reads the ordinary way, raw and unechoed.
void testOnlyStandardInput()
{
    Console c;
    if (!CHECK(c.ok))
        return;
    char s[16];
    FILE other = *stdin;
    c.type("a\bb\n");
    c.hangUp();
    CHECK(gives(fgets(s, sizeof s, &other), "a\bb\n"));
    CHECK(c.shown(""));
}

}  // namespace

int main(int, char **)
{
    testEchoAndErase();
    testPromptGoesWithFirstEcho();
    testReadFailure();
    testFailedEcho();
    testPushedBackNewline();
    testOnlyStandardInput();
    return check::summary();
}
