// Streams on real files: open modes, the user-stream table, setvbuf,
// pushback, positioning, switching direction, line buffering and errors.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "internal/stream.h"
#include "tests/runtime/check.h"
#include "tests/runtime/files.h"

namespace {

const char *const name = TEMP("files");
const char *const other = TEMP("other");

// What each mode does to a file holding "ab\r\ncd": what four bytes read at
// once give (null: reading is refused), and what the file holds after
// seeking to the start, writing "XY" and closing.
struct ModeCase {
    const char *mode;
    const char *reads;
    const char *after;
};
constexpr char original[] = "ab\r\ncd";
constexpr ModeCase modeCases[] = {
    {"r", "ab\nc", original},       {"rb", "ab\r\n", original},
    {"r+", "ab\nc", "XY\r\ncd"},    {"r+b", "ab\r\n", "XY\r\ncd"},  {"rb+", "ab\r\n", "XY\r\ncd"},
    {"w", nullptr, "XY"},           {"wb", nullptr, "XY"},
    {"w+", "", "XY"},               {"w+b", "", "XY"},              {"wb+", "", "XY"},
    {"a", nullptr, "ab\r\ncdXY"},   {"ab", nullptr, "ab\r\ncdXY"},
    {"a+", "ab\nc", "ab\r\ncdXY"},  {"a+b", "ab\r\n", "ab\r\ncdXY"}, {"ab+", "ab\r\n", "ab\r\ncdXY"},
    // Only the leading characters count.
    {"rt", "ab\nc", original},      {"rw", "ab\nc", original},      {"r+x", "ab\nc", "XY\r\ncd"},
    {"rb+b", "ab\r\n", "XY\r\ncd"}, {"wbt", nullptr, "XY"},         {"w+t", "", "XY"},
    {"ab+c", "ab\r\n", "ab\r\ncdXY"}, {"ax", nullptr, "ab\r\ncdXY"},  {"wtx", nullptr, "XY"},
};

void testModes()
{
    for (const ModeCase &c : modeCases) {
        files::put(name, original);
        FILE *f = fopen(name, c.mode);
        if (!CHECK(f != nullptr)) {
            printf("    mode %s\n", c.mode);
            continue;
        }
        char got[8] = {};
        size_t n = fread(got, 1, 4, f);
        bool readOk = c.reads ? n == files::length(c.reads) && memcmp(got, c.reads, n) == 0 && !ferror(f)
                              : n == 0 && ferror(f);
        fseek(f, 0, SEEK_SET);
        int w = fputs("XY", f);
        CHECK_EQ(fclose(f), 0);
        bool afterOk = files::holds(name, c.after);
        if (!CHECK(readOk && afterOk && (w == 0) == (c.after != original))) {
            printf("    mode %s\n", c.mode);
        }
    }

    // Anything else opens nothing and creates nothing.
    static const char *const rejected[] = {"", "x", "+r", "br", "R", "b", "t", " r"};
    remove(other);
    for (const char *mode : rejected) {
        errno = 0;
        CHECK(fopen(other, mode) == nullptr);
        CHECK_EQ(errno, -EINVAL);
    }
    CHECK(fopen(other, "r") == nullptr);
}

// An x right behind a w mode creates the file exclusively: an existing file
// is refused and left as it was, a missing one is created.
void testExclusive()
{
    static const char *const modes[] = {"wx", "w+x", "wbx", "w+bx", "wb+x"};
    for (const char *mode : modes) {
        files::put(name, original);
        errno = 0;
        bool refused = fopen(name, mode) == nullptr && errno == -EEXIST && files::holds(name, original);
        remove(name);
        FILE *f = fopen(name, mode);
        bool created = f && fputs("XY", f) == 0 && fclose(f) == 0 && files::holds(name, "XY");
        if (!CHECK(refused && created))
            printf("    mode %s\n", mode);
    }
}

void testOpenErrors()
{
    struct {
        const char *file, *mode;
        int error;
    } cases[] = {
        {"no-such-file.tmp", "r", -ENOENT},
        {"no-such-dir.tmp/f", "w", -ENOENT},
        {".", "w", -EISDIR},
    };
    for (auto &c : cases) {
        errno = 0;
        CHECK(fopen(c.file, c.mode) == nullptr);
        CHECK_EQ(errno, c.error);
    }
}

void testUserTable()
{
    static FILE *fs[stream::userSlots];
    files::put(name, "table");
    bool all = true;
    for (int i = 0; i < stream::userSlots; i++) {
        fs[i] = fopen(name, "r");
        all = all && fs[i] && __userFiles[i] == fs[i];
    }
    CHECK(all);
    CHECK_EQ(fgetc(fs[stream::userSlots - 1]), 't');
    int probe = __open(name, O_RDONLY, 0);  // the lowest free descriptor
    __close(probe);
    errno = 0;
    CHECK(fopen(name, "r") == nullptr);
    CHECK_EQ(errno, -EMFILE);
    CHECK_EQ(__open(name, O_RDONLY, 0), probe);  // the refused open took no descriptor
    __close(probe);

    // Closed entries are reused lowest first.
    fclose(fs[100]);
    fclose(fs[5]);
    CHECK(__userFiles[5] == nullptr && __userFiles[100] == nullptr);
    fs[5] = fopen(name, "r");
    fs[100] = fopen(name, "r");
    CHECK(fs[5] && __userFiles[5] == fs[5]);
    CHECK(fs[100] && __userFiles[100] == fs[100]);
    CHECK(fopen(name, "r") == nullptr);

    for (FILE *f : fs)
        fclose(f);
    all = true;
    for (FILE *e : __userFiles)
        all = all && e == nullptr;
    CHECK(all);

    // Every entry is usable again.
    all = true;
    for (int i = 0; i < stream::userSlots; i++)
        all = (fs[i] = fopen(name, "r")) && all;
    CHECK(all);
    for (FILE *f : fs)
        if (f)
            fclose(f);

    // fclose finds its own entry, not the one it had: after a nested start-up
    // empties the table, a new stream may hold the old place.
    FILE *a = fopen(name, "r");
    CHECK(__userFiles[0] == a);
    __userFiles[0] = nullptr;
    FILE *b = fopen(name, "r");
    CHECK(__userFiles[0] == b);
    CHECK_EQ(fclose(a), 0);
    CHECK(__userFiles[0] == b);
    fclose(b);
    CHECK(__userFiles[0] == nullptr);
}

void testSetvbuf()
{
    static char own[64];
    struct {
        int mode;
        bool own;
        size_t size;
        int result;
    } cases[] = {
        {_IONBF, false, 0, 0},      {_IONBF, true, 1, 0},        {_IOFBF, false, 0, -1},
        {_IOFBF, false, 1, -1},     {_IOFBF, false, 2, 0},       {_IOLBF, false, 5000, 0},
        {_IOFBF, true, 9, -1},      {_IOLBF, true, 10, 0},       {_IOFBF, true, 0, -1},
        {0, false, 100, 0},         {4, false, 100, 0},          {-1, true, 64, 0},  // full buffering
        {_IOFBF, false, SIZE_MAX, -1}, {_IOFBF, false, 100000000, -1},  // no such memory
    };
    for (auto &c : cases) {
        FILE *f = fopen(name, "w+");
        FILE before = *f;
        int r = setvbuf(f, c.own ? own : nullptr, c.mode, c.size);
        CHECK_EQ(r, c.result);
        if (r != 0) {
            CHECK(memcmp(&before, f, sizeof before) == 0);  // nothing changed
        } else if (c.mode == _IONBF) {
            CHECK(f->mode == _IONBF && f->buf == before.buf);
        } else {
            CHECK_EQ(f->mode, c.mode == _IOLBF ? _IOLBF : _IOFBF);
            CHECK(c.own ? f->buf == reinterpret_cast<unsigned char *>(own) && f->size == c.size - 8
                        : f->buf != before.buf && f->size == c.size && (f->flags & stream::ownBuffer));
        }
        fclose(f);
    }

    // A caller's buffer of 10 holds two bytes, after the eight it lends.
    FILE *f = fopen(name, "w");
    CHECK_EQ(setvbuf(f, own, _IOFBF, 10), 0);
    fputc('a', f);
    fputc('b', f);
    CHECK(memcmp(own + 8, "ab", 2) == 0);
    CHECK(files::holds(name, ""));
    fputc('c', f);
    CHECK(files::holds(name, "ab"));

    // Pending output goes out before a switch, to mode 3 as well; then
    // unbuffered output goes straight out.
    CHECK_EQ(setvbuf(f, nullptr, _IOFBF, 100), 0);
    CHECK(files::holds(name, "abc"));
    fputs("de", f);
    CHECK_EQ(setvbuf(f, nullptr, _IONBF, 0), 0);
    CHECK(files::holds(name, "abcde"));
    fputc('f', f);
    CHECK(files::holds(name, "abcdef"));
    fclose(f);

    // Input read ahead moves into the new buffer; one too small for it is refused.
    f = fopen(name, "r");
    CHECK_EQ(fgetc(f), 'a');
    CHECK_EQ(setvbuf(f, nullptr, _IOFBF, 4), -1);
    CHECK_EQ(setvbuf(f, own, _IOLBF, 16), 0);
    char rest[8] = {};
    CHECK_EQ(fread(rest, 1, sizeof rest, f), 5u);
    CHECK(memcmp(rest, "bcdef", 5) == 0);
    fclose(f);

    // A mode that names no buffering of its own buffers fully.
    f = fopen(name, "w");
    CHECK_EQ(setvbuf(f, nullptr, 0, 100), 0);
    fputs("a\nb\n", f);
    CHECK(files::holds(name, ""));
    fclose(f);
    CHECK(files::holds(name, "a\nb\n"));
}

void testLineBuffering()
{
    FILE *f = fopen(name, "w");
    setvbuf(f, nullptr, _IOLBF, 16);
    fputs("ab\ncd", f);
    CHECK(files::holds(name, "ab\n"));
    fputs("e\nf\ng", f);
    CHECK(files::holds(name, "ab\ncde\nf\n"));
    CHECK_EQ(fflush(f), 0);
    CHECK(files::holds(name, "ab\ncde\nf\ng"));
    // Text after the last newline goes out a full buffer at a time, as if
    // every byte had passed through the buffer: of text longer than the
    // buffer, whole buffers' worth go out and the rest waits; a write that
    // does not fit fills the buffer, which goes out.
    fputs("0123456789012345678", f);
    CHECK(files::holds(name, "ab\ncde\nf\ng0123456789012345"));
    fputs("abcdefghij", f);
    CHECK(files::holds(name, "ab\ncde\nf\ng0123456789012345"));
    fputs("klmnopqrst", f);
    CHECK(files::holds(name, "ab\ncde\nf\ng0123456789012345678abcdefghijklm"));
    fclose(f);
    CHECK(files::holds(name, "ab\ncde\nf\ng0123456789012345678abcdefghijklmnopqrst"));

    // Full buffering (fopen's) waits for a full buffer, newline or not.
    f = fopen(name, "w");
    fputs("x\ny\n", f);
    CHECK(files::holds(name, ""));
    fclose(f);
    CHECK(files::holds(name, "x\ny\n"));
}

// fputc under each buffering against a model of it: after every byte the
// file holds exactly what has been sent. Full buffering sends a full buffer
// when the next byte comes; line buffering also sends through each newline
// at once; no buffering sends every byte.
void testCharacterOutput()
{
    constexpr char text[] = "ab\ncdefg\n\nhijklmnop\nq\n";
    const struct {
        int mode;
        size_t size;
    } cases[] = {{_IOFBF, 4}, {_IOLBF, 4}, {_IOFBF, 2}, {_IOLBF, 2}, {_IONBF, 0}};
    for (auto &c : cases) {
        FILE *f = fopen(name, "w");
        CHECK_EQ(setvbuf(f, nullptr, c.mode, c.size), 0);
        size_t sent = 0, pending = 0;
        bool same = true;
        for (size_t k = 0; text[k]; k++) {
            CHECK_EQ(fputc(text[k], f), text[k]);
            if (c.mode == _IONBF || (c.mode == _IOLBF && text[k] == '\n')) {
                sent = k + 1;
                pending = 0;
            } else if (pending == c.size) {
                sent += pending;
                pending = 1;
            } else {
                pending++;
            }
            char want[sizeof text];
            memcpy(want, text, sent);
            want[sent] = 0;
            same &= files::holds(name, want);
        }
        if (!CHECK(same))
            printf("    mode %d, buffer %lu\n", c.mode, static_cast<unsigned long>(c.size));
        fclose(f);
        CHECK(files::holds(name, text));
    }
}

void testPushback()
{
    files::put(name, "abc");
    FILE *f = fopen(name, "r");
    CHECK_EQ(fgetc(f), 'a');
    CHECK_EQ(ungetc('x', f), 'x');
    CHECK_EQ(ftell(f), 0);
    CHECK_EQ(ungetc('y', f), EOF);  // one slot
    CHECK_EQ(fgetc(f), 'x');
    CHECK_EQ(fgetc(f), 'b');
    CHECK_EQ(ftell(f), 2);
    CHECK_EQ(ungetc(EOF, f), EOF);
    CHECK_EQ(fgetc(f), 'c');
    CHECK_EQ(fgetc(f), EOF);
    CHECK(feof(f));
    CHECK_EQ(ungetc(0x1ff, f), 0xff);  // clears end of file
    CHECK(!feof(f));
    CHECK_EQ(fgetc(f), 0xff);
    CHECK_EQ(fgetc(f), EOF);

    char line[8];
    rewind(f);
    fgetc(f);
    ungetc('Q', f);
    CHECK(fgets(line, sizeof line, f) == line && files::equal(line, "Qbc"));
    rewind(f);
    ungetc('\n', f);
    CHECK(fgets(line, sizeof line, f) == line && files::equal(line, "\n"));
    ungetc('k', f);
    fseek(f, 0, SEEK_SET);  // drops the pushed-back character
    CHECK_EQ(fgetc(f), 'a');
    fclose(f);

    // Across a refill: a buffer of two bytes, read empty, then a pushed-back
    // character before the next refill.
    f = fopen(name, "r");
    CHECK_EQ(setvbuf(f, nullptr, _IOFBF, 2), 0);
    CHECK_EQ(fgetc(f), 'a');
    CHECK_EQ(fgetc(f), 'b');
    CHECK_EQ(ungetc('B', f), 'B');
    CHECK_EQ(ftell(f), 1);
    CHECK_EQ(fgetc(f), 'B');
    CHECK_EQ(ftell(f), 2);
    CHECK_EQ(fgetc(f), 'c');
    CHECK_EQ(ftell(f), 3);
    CHECK_EQ(fgetc(f), EOF);
    fclose(f);

    f = fopen(name, "w");
    CHECK_EQ(ungetc('a', f), EOF);
    fclose(f);
}

void testLines()
{
    files::put(name, "abcdef\nxy");
    FILE *f = fopen(name, "r");
    char s[8] = "zzzzzzz";
    CHECK(fgets(s, 0, f) == nullptr);
    CHECK(fgets(s, 1, f) == s && s[0] == 0);
    CHECK_EQ(ftell(f), 0);  // n = 1 reads nothing
    CHECK(fgets(s, 4, f) == s && files::equal(s, "abc"));
    CHECK(fgets(s, 4, f) == s && files::equal(s, "def"));
    CHECK(fgets(s, 4, f) == s && files::equal(s, "\n"));
    CHECK(fgets(s, 8, f) == s && files::equal(s, "xy"));
    CHECK(fgets(s, 8, f) == nullptr);
    CHECK(feof(f) && !ferror(f));
    fclose(f);

    // A read that fails after part of the line was delivered (the pushed
    // back character, then a stream on a directory): null and the error.
    f = fopen(".", "r");
    CHECK(f != nullptr);
    CHECK_EQ(ungetc('q', f), 'q');
    CHECK(fgets(s, 8, f) == nullptr);
    CHECK(ferror(f) && !feof(f));
    fclose(f);
}

void testPosition()
{
    files::put(name, "0123456789");
    FILE *f = fopen(name, "r");
    CHECK_EQ(fseek(f, -3, SEEK_END), 0);
    CHECK_EQ(ftell(f), 7);
    CHECK_EQ(fgetc(f), '7');
    CHECK_EQ(ftell(f), 8);
    CHECK_EQ(fseek(f, 2, SEEK_SET), 0);
    CHECK_EQ(fgetc(f), '2');
    CHECK_EQ(fseek(f, 1, SEEK_CUR), 0);  // from the stream's position, not the descriptor's
    CHECK_EQ(fgetc(f), '4');
    CHECK(fseek(f, -100, SEEK_SET) != 0);
    CHECK(fseek(f, 0, 3) != 0);
    CHECK_EQ(ftell(f), 5);
    CHECK_EQ(fgetc(f), '5');
    CHECK_EQ(fseek(f, 5, SEEK_END), 0);
    CHECK_EQ(fgetc(f), EOF);
    CHECK(feof(f));
    CHECK_EQ(fseek(f, 0, SEEK_END), 0);
    CHECK(!feof(f));
    CHECK_EQ(fputc('x', f), EOF);  // read-only
    CHECK(ferror(f));
    rewind(f);
    CHECK(!ferror(f));
    CHECK_EQ(fgetc(f), '0');
    fclose(f);

    // Writing: pending output counts, and a seek sends it first.
    f = fopen(name, "w+");
    fputs("hello", f);
    CHECK_EQ(ftell(f), 5);
    CHECK_EQ(fseek(f, 1, SEEK_SET), 0);
    CHECK(files::holds(name, "hello"));
    fputc('E', f);
    CHECK_EQ(ftell(f), 2);
    CHECK_EQ(fseek(f, 0, SEEK_END), 0);
    CHECK_EQ(ftell(f), 5);
    CHECK(files::holds(name, "hEllo"));
    fclose(f);

    // Append: pending output will land at the end.
    f = fopen(name, "a");
    fputs("de", f);
    CHECK_EQ(ftell(f), 7);
    fclose(f);
    CHECK(files::holds(name, "hEllode"));

    // A pipe cannot seek.
    int fds[2];
    if (CHECK(files::pipe(fds))) {
        FILE saved = *stdin;
        stdin->fd = fds[0];
        CHECK(fseek(stdin, 0, SEEK_SET) != 0);
        errno = 0;
        CHECK_EQ(ftell(stdin), -1);
        CHECK_EQ(errno, -ESPIPE);
        *stdin = saved;
        __close(fds[0]);
        __close(fds[1]);
    }
}

void testUpdate()
{
    FILE *f = fopen(name, "w+");
    fputs("hello world", f);
    fseek(f, 0, SEEK_SET);
    char s[16] = {};
    CHECK_EQ(fread(s, 1, 5, f), 5u);
    CHECK(memcmp(s, "hello", 5) == 0);
    fseek(f, 0, SEEK_CUR);
    fputs("XY", f);
    fflush(f);
    CHECK(fgets(s, sizeof s, f) == s && files::equal(s, "orld"));
    rewind(f);
    CHECK(fgets(s, sizeof s, f) == s && files::equal(s, "helloXYorld"));
    fclose(f);

    // Without a seek in between, too: a write continues where reading
    // stopped, and a read after a write continues behind it.
    files::put(name, "abcdef");
    f = fopen(name, "r+");
    CHECK_EQ(fgetc(f), 'a');
    CHECK_EQ(fgetc(f), 'b');
    CHECK_EQ(fputc('Z', f), 'Z');
    CHECK_EQ(fputc('Y', f), 'Y');  // into the buffer, behind Z
    CHECK_EQ(ftell(f), 4);
    CHECK_EQ(fgetc(f), 'e');
    fclose(f);
    CHECK(files::holds(name, "abZYef"));

    f = fopen(name, "a+");
    fputs("gh", f);
    fflush(f);
    fseek(f, 0, SEEK_SET);
    CHECK(fgets(s, sizeof s, f) == s && files::equal(s, "abZYefgh"));
    fputs("i", f);  // appends whatever the reading position
    fclose(f);
    CHECK(files::holds(name, "abZYefghi"));
}

// Output the descriptor refuses is reported, never taken as written.
void testWriteErrors()
{
    FILE *f = fopen("/dev/full", "w");
    if (!CHECK(f != nullptr))
        return;
    CHECK_EQ(fputs("abc", f), 0);  // buffered
    errno = 0;
    CHECK_EQ(fflush(f), EOF);
    CHECK(ferror(f));
    CHECK_EQ(errno, -ENOSPC);
    static char big[10000];
    clearerr(f);
    CHECK_EQ(fwrite(big, 1, sizeof big, f), 0u);
    CHECK(ferror(f));
    setvbuf(f, nullptr, _IOLBF, 100);
    CHECK_EQ(fputs("x\n", f), EOF);
    fputs("pending", f);
    CHECK_EQ(fclose(f), EOF);

    f = fopen(name, "w");
    CHECK_EQ(fgetc(f), EOF);
    CHECK(ferror(f) && !feof(f));
    fclose(f);
}

void testFlushAll()
{
    FILE *a = fopen(name, "w");
    FILE *b = fopen(other, "w");
    fputs("one", a);
    fputs("two", b);
    CHECK(files::holds(name, "") && files::holds(other, ""));
    CHECK_EQ(fflush(nullptr), 0);
    CHECK(files::holds(name, "one") && files::holds(other, "two"));
    fclose(a);
    fclose(b);
}

}  // namespace

int main(int, char **)
{
    testModes();
    testExclusive();
    testOpenErrors();
    testUserTable();
    testSetvbuf();
    testLineBuffering();
    testCharacterOutput();
    testPushback();
    testLines();
    testPosition();
    testUpdate();
    testWriteErrors();
    testFlushAll();
    remove(name);
    remove(other);
    return check::summary();
}
