#include <stdint.h>
#include <stdlib.h>
#include "internal/stream.h"

using namespace stream;

// Any mode but unbuffered and line buffering installs the buffer for full
// buffering.
extern "C" int setvbuf(FILE *f, char *buf, int mode, size_t size)
{
    // Unbuffered: keep the buffer (for input already in it) but buffer no more.
    if (mode == _IONBF) {
        flush(f);
        f->mode = _IONBF;
        return 0;
    }
    // A caller's buffer lends its first `reserve` bytes to the library; an
    // allocated one gets them on top of the size asked for.
    unsigned char *mem = reinterpret_cast<unsigned char *>(buf);
    size_t usable = size;
    if (buf) {
        if (size <= 9)
            return -1;
        usable = size - reserve;
    } else if (size < 2 || size > SIZE_MAX - reserve ||
               !(mem = static_cast<unsigned char *>(malloc(size + reserve)))) {
        return -1;
    }
    // Input read ahead and not yet delivered moves into the new buffer.
    size_t kept = f->rend - f->rpos;
    if (kept > usable) {
        if (!buf)
            free(mem);
        return -1;
    }

    flush(f);
    // Forward copy: safe even when the caller hands in the current buffer again.
    for (size_t i = 0; i < kept; i++)
        mem[reserve + i] = f->buf[f->rpos + i];
    unsigned char *old = f->flags & ownBuffer ? f->buf : nullptr;
    f->buf = mem;
    f->size = usable;
    f->mode = mode == _IOLBF ? _IOLBF : _IOFBF;
    f->rpos = reserve;
    f->rend = reserve + kept;
    f->flags = buf ? f->flags & ~ownBuffer : f->flags | ownBuffer;
    // The stream lets go of its old buffer before free sees it.
    if (isStandard(f))
        noteLent();
    free(old);
    return 0;
}
