#include "internal/stream.h"
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

using namespace stream;

extern "C" long ftell(FILE *f)
{
    // Pending output of an append stream lands at the end of the file.
    long base = __seek(f->fd, 0, (f->flags & append) && f->wlen ? SEEK_END : SEEK_CUR);
    if (base < 0) {
        storeKernelError(base);
        return -1;
    }
    return base - unread(f) + static_cast<long>(f->wlen);
}
