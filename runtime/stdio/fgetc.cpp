#include "internal/stream.h"

namespace {
// Out of line, so that the quick path of fgetc keeps no frame.
[[gnu::noinline]] int readOne(FILE *f)
{
    unsigned char c;
    return stream::read(f, &c, 1, false) ? c : EOF;
}
}

// The pushed-back character, or the next buffered byte, at once; the rest,
// and a CR on a text stream (it may be half of a CR LF), through read.
extern "C" int fgetc(FILE *f)
{
    if (int c = f->pushback; c != EOF) {
        f->pushback = EOF;
        return c;
    }
    if (size_t r = f->rpos; r < f->rend) {
        unsigned char c = f->buf[r];
        if (c != '\r' || !(f->flags & stream::text)) {
            f->rpos = r + 1;
            return c;
        }
    }
    return readOne(f);
}
