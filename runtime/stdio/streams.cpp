// The standard streams and the user-stream table. The records and their
// buffers are static and constant-initialised, so the streams work from the
// first instruction, before any start-up and without the memory manager.
#include <stdlib.h>
#include "core/startup.h"
#include "internal/stream.h"

using namespace stream;

namespace {

unsigned char buffers[3][reserve + standardSize];

// Descriptor 0 reads, 1 and 2 write; all are text streams with line buffering.
constexpr FILE standard(int fd)
{
    return {.fd = fd,
            .flags = (fd == 0 ? canRead : canWrite) | text,
            .mode = _IOLBF,
            .buf = buffers[fd],
            .size = standardSize};
}

}  // namespace

extern "C" {

constinit FILE __stdStreams[3] = {standard(0), standard(1), standard(2)};
FILE *__stdin_ptr = &__stdStreams[0];
FILE *__stdout_ptr = &__stdStreams[1];
FILE *__stderr_ptr = &__stdStreams[2];
FILE *__userFiles[userSlots];

void __stdioInit(void)
{
    for (int fd = 0; fd < 3; fd++)
        __stdStreams[fd] = standard(fd);
    __stdin_ptr = &__stdStreams[0];
    __stdout_ptr = &__stdStreams[1];
    __stderr_ptr = &__stdStreams[2];
    for (FILE *&entry : __userFiles)
        entry = nullptr;
    stream::noteLent();
}

}

void stream::asUnixProgram()
{
    bool terminalIn = terminal::present(), terminalOut = terminal::is(1);
    lineInputOnStdin = terminalIn;
    lineEcho = terminalOut ? stdout : terminal::is(2) ? stderr : nullptr;
    if (!terminalIn)
        __stdStreams[0].flags &= ~text;
    if (!terminalOut) {
        __stdStreams[1].flags &= ~text;
        __stdStreams[1].mode = _IOFBF;
    }
}

bool stream::isStandard(const FILE *f)
{
    return f == &__stdStreams[0] || f == &__stdStreams[1] || f == &__stdStreams[2];
}

const void *stream::lentTop;

void stream::noteLent()
{
    const void *top = nullptr;
    for (int fd = 0; fd < 3; fd++) {
        const FILE &f = __stdStreams[fd];
        if (f.buf && f.buf != buffers[fd] && !(f.flags & ownBuffer) && f.buf > top)
            top = f.buf;
    }
    lentTop = top;
}

void stream::leaveStandard(const void *start, size_t length)
{
    auto inside = [=](const unsigned char *p) {
        return p >= static_cast<const unsigned char *>(start) && p < static_cast<const unsigned char *>(start) + length;
    };
    for (int fd = 0; fd < 3; fd++) {
        FILE &f = __stdStreams[fd];
        if (!inside(f.buf))
            continue;
        // setvbuf sends pending output and moves unread input across: into
        // the stream's own buffer, or, when that holds too little, into one
        // from malloc. Failing both, the descriptor takes back what it can.
        int mode = f.mode;
        char *own = reinterpret_cast<char *>(buffers[fd]);
        if (setvbuf(&f, own, _IOFBF, sizeof buffers[fd]) != 0 &&
            setvbuf(&f, nullptr, _IOFBF, f.rend - f.rpos) != 0) {
            sync(&f);
            f.rpos = f.rend = 0;
            setvbuf(&f, own, _IOFBF, sizeof buffers[fd]);
        }
        f.mode = mode;
    }
}

void stream::leaveArea(const void *start, size_t length)
{
    leaveStandard(start, length);
    // Nothing can reach a user stream that the program left open with such
    // a buffer but the final close: its output goes now, while it is intact.
    for (FILE *f : __userFiles)
        if (f && f->buf >= static_cast<const unsigned char *>(start) &&
            f->buf < static_cast<const unsigned char *>(start) + length)
            flush(f);
}
