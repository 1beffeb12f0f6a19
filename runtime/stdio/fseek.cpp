#include "internal/stream.h"
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

using namespace stream;

extern "C" int fseek(FILE *f, long offset, int origin)
{
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) {
        storeKernelError(-EINVAL);
        return -1;
    }
    if (!flush(f))
        return -1;
    if (origin == SEEK_CUR)
        offset -= unread(f);  // from the stream's position, not the descriptor's
    long r = __seek(f->fd, offset, origin);
    if (r < 0) {
        storeKernelError(r);
        return -1;
    }
    // Dropped only once the seek has worked, so a failed one keeps unread input and pushback.
    f->rpos = f->rend = 0;
    f->pushback = EOF;
    f->flags &= ~atEof;
    return 0;
}
