#include "internal/stream.h"

using namespace stream;

extern "C" int fflush(FILE *f)
{
    if (!f) {
        int r = 0;
        for (FILE &s : __stdStreams)
            if (!flush(&s))
                r = EOF;
        for (FILE *u : __userFiles)
            if (u && !flush(u))
                r = EOF;
        return r;
    }
    if (f->wlen)
        return flush(f) ? 0 : EOF;
    // Input: give back what was read ahead where the descriptor can seek,
    // so that the descriptor's offset is the stream's position again.
    sync(f);
    return 0;
}
