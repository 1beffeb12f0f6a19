#include "internal/stream.h"

using namespace stream;

// One character of pushback; pushing back clears the end-of-file indicator.
extern "C" int ungetc(int c, FILE *f)
{
    if (c == EOF || f->pushback != EOF || !(f->flags & canRead) || (f->wlen && !flush(f)))
        return EOF;
    f->pushback = static_cast<unsigned char>(c);
    f->flags &= ~atEof;
    return f->pushback;
}
