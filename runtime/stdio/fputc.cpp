#include "internal/stream.h"

namespace {
// Out of line, so that the quick path of fputc keeps no frame.
[[gnu::noinline]] int writeOne(unsigned char b, FILE *f)
{
    return stream::write(f, &b, 1) ? b : EOF;
}
}

// Into the buffer at once while output is pending and there is room, unless
// the byte is a newline that line buffering sends; the rest through write.
// (Pending output means a writable, buffered stream with no input held.)
extern "C" int fputc(int c, FILE *f)
{
    unsigned char b = static_cast<unsigned char>(c);
    size_t w = f->wlen;
    if (w - 1 < f->size - 1 && (b != '\n' || f->mode == _IOFBF)) {
        unsigned char *p = f->buf + stream::reserve + w;
        f->wlen = w + 1;
        *p = b;
        return b;
    }
    return writeOne(b, f);
}
