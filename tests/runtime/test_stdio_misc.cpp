// The standard streams and their reset, tmpnam's names, strerror and perror.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include "internal/stream.h"
#include "tests/runtime/check.h"
#include "tests/runtime/files.h"

namespace {

const char *const name = TEMP("misc");
const char *const other = TEMP("misc2");

FILE initial[3];

void testStandardStreams()
{
    CHECK(stdin == &__stdStreams[0] && stdout == &__stdStreams[1] && stderr == &__stdStreams[2]);
    for (int fd = 0; fd < 3; fd++) {
        const FILE &f = __stdStreams[fd];
        CHECK_EQ(f.fd, fd);
        CHECK_EQ(f.flags, (fd == 0 ? stream::canRead : stream::canWrite) | stream::text);
        CHECK_EQ(f.mode, _IOLBF);
        CHECK_EQ(f.size, 6144u);
        CHECK_EQ(f.pushback, EOF);
        CHECK(f.buf != nullptr && f.rpos == f.rend && f.wlen == 0);
    }
    CHECK(stdin->buf != stdout->buf && stdout->buf != stderr->buf);
}

// __stdioInit puts back exactly what the streams start with, and empties
// the user-stream table without closing anything.
void testReset()
{
    setvbuf(stdout, nullptr, _IOFBF, 100);
    setvbuf(stderr, nullptr, _IONBF, 0);
    ungetc('q', stdin);
    stdin->flags |= stream::atEof;
    files::put(name, "x");
    FILE *f = fopen(name, "r");
    CHECK(__userFiles[0] == f);

    // A closed standard stream stays, refusing all use.
    FILE *out = stdout;
    out->fd = __open(other, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    fputs("bye", out);
    CHECK_EQ(fclose(out), 0);
    CHECK(files::holds(other, "bye"));
    CHECK_EQ(fputs("more", out), EOF);
    CHECK(stdout == out);

    __stdioInit();
    CHECK(memcmp(__stdStreams, initial, sizeof initial) == 0);
    CHECK(stdin == &__stdStreams[0] && stdout == &__stdStreams[1] && stderr == &__stdStreams[2]);
    bool empty = true;
    for (FILE *e : __userFiles)
        empty = empty && !e;
    CHECK(empty);
    CHECK_EQ(fgetc(f), 'x');  // not closed
    CHECK_EQ(fclose(f), 0);
}

// The names as a set: open addressing over the stored names.
constexpr int nameCount = 10100;
char names[nameCount][13];
int slots[1 << 15];  // 1 + index of a stored name, or 0

bool insert(int i)
{
    unsigned h = 2166136261u;
    for (int k = 0; k < 12; k++)
        h = (h ^ static_cast<unsigned char>(names[i][k])) * 16777619u;
    for (unsigned s = h;; s++) {
        int &slot = slots[s % (sizeof slots / sizeof *slots)];
        if (!slot) {
            slot = i + 1;
            return true;
        }
        if (memcmp(names[slot - 1], names[i], 13) == 0)
            return false;
    }
}

bool wellFormed(const char *n)
{
    for (int k = 0; k < 8; k++)
        if (n[k] <= ' ' || n[k] > '~' || n[k] == '/' || n[k] == '.')
            return false;
    return memcmp(n + 8, ".$$$", 5) == 0;
}

void testTmpnam()
{
    char *p = tmpnam(nullptr);
    CHECK(files::equal(p, "ZZZZZZZB.$$$"));
    CHECK(tmpnam(nullptr) == p);
    CHECK(files::equal(p, "ZZZZZZZC.$$$"));
    char s[16];
    memset(s, 'U', sizeof s);
    CHECK(tmpnam(s) == s);
    CHECK(memcmp(s, "ZZZZZZZD.$$$", 13) == 0 && s[13] == 'U');
    CHECK(files::equal(p, "ZZZZZZZD.$$$"));  // the static name moved on too

    bool sequence = true;
    for (char c = 'E'; c <= 'Z'; c++) {
        tmpnam(s);
        sequence = sequence && memcmp(s, "ZZZZZZZ", 7) == 0 && s[7] == c && files::equal(s + 8, ".$$$");
    }
    CHECK(sequence);

    // Past Z the first eight characters count on over 0-9A-Z.
    CHECK(files::equal(tmpnam(s), "00000000.$$$"));
    CHECK(files::equal(tmpnam(s), "00000001.$$$"));
    for (int i = 2; i <= 9; i++)
        tmpnam(s);
    CHECK(files::equal(s, "00000009.$$$"));
    CHECK(files::equal(tmpnam(s), "0000000A.$$$"));  // the 36th name: 9 steps to A

    // Every later name distinct, printable and 12 characters long, for far
    // more than 10,000 calls; the earlier ones count in the set too.
    static const char *const earlier[] = {"ZZZZZZZB.$$$", "ZZZZZZZZ.$$$", "00000000.$$$", "00000001.$$$",
                                         "00000009.$$$", "0000000A.$$$"};
    int n = 0;
    for (const char *e : earlier)
        memcpy(names[n++], e, 13);
    bool distinct = true, formed = true;
    for (int i = 0; i < n; i++)
        distinct = insert(i) && distinct;
    for (; n < nameCount; n++) {
        tmpnam(names[n]);
        formed = formed && files::length(names[n]) == 12 && wellFormed(names[n]);
        distinct = insert(n) && distinct;
    }
    CHECK(formed);
    CHECK(distinct);
}

void testErrorTexts()
{
    const char *none = "No error has occurred\n";
    const char *some = "An error has occurred\n";
    CHECK(files::equal(strerror(0), none));
    CHECK(files::equal(strerror(5), some));
    CHECK(files::equal(strerror(-2), some));
    CHECK(strerror(1) == strerror(7));

    // perror writes to standard output, at once (the text ends in a newline),
    // and nothing to standard error.
    FILE savedOut = *stdout, savedErr = *stderr;
    stdout->fd = __open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    stderr->fd = __open(other, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    errno = 0;
    perror("x");
    CHECK(files::holds(name, "x: No error has occurred\n"));
    errno = -ENOENT;
    perror("");
    perror(nullptr);
    errno = 0;
    CHECK(files::holds(name, "x: No error has occurred\nAn error has occurred\nAn error has occurred\n"));
    CHECK(files::holds(other, ""));
    __close(stdout->fd);
    __close(stderr->fd);
    *stdout = savedOut;
    *stderr = savedErr;
}

}  // namespace

int main(int, char **)
{
    memcpy(initial, __stdStreams, sizeof initial);
    testStandardStreams();
    testReset();
    testTmpnam();
    testErrorTexts();
    remove(name);
    remove(other);
    return check::summary();
}
