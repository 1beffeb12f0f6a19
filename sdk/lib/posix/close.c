/* close: the number is free at once. The stream of a descriptor that open
 * gave is closed; a standard stream is only flushed, for it is the host's
 * and every program's after this one: stdout goes on printing after
 * close(1), and the number 1 may name a file opened next. */
#include <errno.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"

int close(int fd)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return -1;
    FILE *f = d->stream;
    d->stream = 0;
    int saved = errno;
    errno = 0;
    if ((__tosk_standard(f) ? fflush(f) : fclose(f)) != 0)
        return __tosk_fail(errno ? errno : EIO);
    errno = saved;
    return 0;
}
