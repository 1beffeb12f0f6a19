// Text and binary input through every buffering, across buffer boundaries and
// across separate reads of a pipe; transfers that bypass the buffer.
#include <stdio.h>
#include <string.h>
#include "internal/stream.h"
#include "tests/runtime/check.h"
#include "tests/runtime/files.h"

namespace {

const char *const sample = TEMP("text");
constexpr size_t sampleLength = 500;
unsigned char content[sampleLength];
unsigned char expected[sampleLength];  // content with each CR LF made LF
size_t expectedLength;

// CRs, LFs and letters in a fixed pseudo-random order, so that CR LF pairs,
// CR CR LF and lone CRs fall at every offset; the last byte is a lone CR.
// The symbols are drawn from `alphabet`, of 4 or 16 bytes: the longer one
// gives runs of letters of every length, which are read a word at a time.
void makeSample(const char *alphabet, unsigned symbols)
{
    unsigned x = 12345;
    expectedLength = 0;
    for (size_t i = 0; i < sampleLength; i++) {
        x = x * 1103515245 + 12345;
        content[i] = alphabet[(x >> 16) % symbols];
    }
    content[sampleLength - 2] = 'z';
    content[sampleLength - 1] = '\r';
    for (size_t i = 0; i < sampleLength; i++)
        if (!(content[i] == '\r' && i + 1 < sampleLength && content[i + 1] == '\n'))
            expected[expectedLength++] = content[i];
    files::put(sample, content, sampleLength);
}

// How a case sets the stream's buffer up before reading.
struct Buffering {
    int mode;
    size_t size;  // 0: the buffer fopen gave
    bool own;     // the caller's buffer rather than one the library allocates
};
constexpr Buffering bufferings[] = {
    {_IOFBF, 0, false}, {_IOFBF, 2, false}, {_IOFBF, 3, false}, {_IOLBF, 4, false},
    {_IOFBF, 7, false}, {_IOFBF, 64, false}, {_IOFBF, 12, true}, {_IONBF, 0, false},
};

// A reading method: 0 fgetc, > 0 fgets with that n, < 0 fread of -that many.
constexpr int methods[] = {0, 2, 5, 300, -1, -3, -50, -600};

size_t readAll(FILE *f, int method, unsigned char *out, size_t cap)
{
    size_t n = 0;
    if (method == 0) {
        for (int c; n < cap && (c = fgetc(f)) != EOF;)
            out[n++] = static_cast<unsigned char>(c);
    } else if (method > 0) {
        char line[301];
        while (fgets(line, method, f)) {
            size_t k = files::length(line);
            if (k == 0 || n + k > cap)
                break;
            memcpy(out + n, line, k);
            n += k;
        }
    } else {
        size_t chunk = -method;
        for (size_t k; n < cap && (k = fread(out + n, 1, cap - n < chunk ? cap - n : chunk, f)) > 0;)
            n += k;
    }
    return n;
}

void testEveryBuffering()
{
    static unsigned char out[sampleLength + 600];
    static char callerBuffer[12];
    static const char *const modes[] = {"r", "rb"};
    for (const char *mode : modes) {
        bool text = mode[1] != 'b';
        const unsigned char *want = text ? expected : content;
        size_t wantLength = text ? expectedLength : sampleLength;
        for (const Buffering &b : bufferings) {
            for (int method : methods) {
                FILE *f = fopen(sample, mode);
                if (!CHECK(f != nullptr))
                    return;
                if (b.size || b.mode != _IOFBF)
                    CHECK_EQ(setvbuf(f, b.own ? callerBuffer : nullptr, b.mode, b.size), 0);
                size_t n = readAll(f, method, out, sizeof out);
                bool same = n == wantLength && memcmp(out, want, n) == 0;
                if (!CHECK(same)) {
                    printf("    mode %s, buffer %lu, method %d\n", mode,
                           static_cast<unsigned long>(b.size), static_cast<int>(method));
                }
                CHECK(feof(f) && !ferror(f));
                fclose(f);
            }
        }
    }
}

// A CR LF pair split across two separate reads of a pipe: the CR arrives
// with the first write, its LF only with the second, after the CR was reached.
// The stream is a copy of standard input's record on the pipe: a text stream
// of its own, which fgets reads without line input's echo.
void testPipeSplit()
{
    int fds[2];
    if (!CHECK(files::pipe(fds)))
        return;
    FILE in = *stdin;
    in.fd = fds[0];
    __write(fds[1], "ab\r", 3);
    CHECK_EQ(fgetc(&in), 'a');
    CHECK_EQ(fgetc(&in), 'b');
    CHECK_EQ(in.rend - in.rpos, 1u);  // the CR waits for what follows it
    __write(fds[1], "\ncd\r", 4);
    char line[16];
    CHECK(fgets(line, sizeof line, &in) == line && files::equal(line, "\n"));
    // A lone CR at the end of input stays a CR.
    __close(fds[1]);
    CHECK(fgets(line, sizeof line, &in) == line && files::equal(line, "cd\r"));
    CHECK(feof(&in));
    CHECK(fgets(line, sizeof line, &in) == nullptr);
    __close(fds[0]);
}

// Transfers at least as large as the buffer go straight between the caller's
// memory and the descriptor, in order with buffered pieces around them.
void testBypass()
{
    const char *name = TEMP("bypass");
    static unsigned char big[20000], back[20006];
    for (size_t i = 0; i < sizeof big; i++)
        big[i] = static_cast<unsigned char>(i * 7 + i / 256);
    FILE *f = fopen(name, "wb");
    if (!CHECK(f != nullptr))
        return;
    CHECK_EQ(fwrite("abc", 1, 3, f), 3u);
    CHECK_EQ(f->wlen, 3u);
    CHECK_EQ(fwrite(big, 1, sizeof big, f), sizeof big);
    CHECK_EQ(f->wlen, 0u);  // nothing of it was copied into the buffer
    static char whole[20010];
    CHECK_EQ(files::get(name, whole, sizeof whole), 3 + static_cast<int>(sizeof big));
    CHECK_EQ(fwrite("xyz", 1, 3, f), 3u);
    CHECK_EQ(fclose(f), 0);

    f = fopen(name, "rb");
    memset(f->buf, '#', stream::reserve + f->size);
    CHECK_EQ(fread(back, 1, sizeof big + 6, f), sizeof big + 6);
    CHECK(f->buf[stream::reserve] == '#' && f->buf[stream::reserve + f->size - 1] == '#');  // no byte passed through the buffer
    CHECK(memcmp(back, "abc", 3) == 0 && memcmp(back + 3, big, sizeof big) == 0 &&
          memcmp(back + 3 + sizeof big, "xyz", 3) == 0);
    CHECK_EQ(fgetc(f), EOF);
    CHECK(feof(f));
    fclose(f);
    remove(name);
}

}  // namespace

// fgets writes nothing past the terminator of what it delivers.
void testNothingPastTheLine()
{
    const char *name = TEMP("line");
    files::put(name, "abcdefg\r\nhijklmnopqrstuvwxyz\n");
    FILE *f = fopen(name, "r");
    if (!CHECK(f != nullptr))
        return;
    char line[40];
    memset(line, '#', sizeof line);
    CHECK(fgets(line, sizeof line, f) == line && files::equal(line, "abcdefg\n"));
    CHECK_EQ(line[9], '#');
    memset(line, '#', sizeof line);
    CHECK(fgets(line, 12, f) == line && files::equal(line, "hijklmnopqr"));
    CHECK_EQ(line[12], '#');
    fclose(f);
    remove(name);
}

int main(int, char **)
{
    makeSample("\r\n\ra", 4);
    testEveryBuffering();
    makeSample("\r\n\rabcdefghijklm", 16);
    testEveryBuffering();
    testNothingPastTheLine();
    testPipeSplit();
    testBypass();
    remove(sample);
    return check::summary();
}
