/* write: through the descriptor's stream, which then sends what it holds,
 * so the bytes reach the file when write returns and keep their place among
 * what stdio wrote before (descriptors 1 and 2 share stdout's and stderr's
 * buffers). */
#include <errno.h>
#include <limits.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"

ssize_t write(int fd, const void *buf, size_t count)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return -1;
    if (!(d->access & may_write))
        return __tosk_fail(EBADF);
    if (count > INT_MAX)
        count = INT_MAX;
    int saved = errno;
    errno = 0;
    size_t put = fwrite(buf, 1, count, d->stream);
    if (fflush(d->stream) != 0 || (count && !put))
        return __tosk_fail(errno ? errno : EBADF);  /* no error stored: the stream refused */
    errno = saved;
    return (ssize_t)put;
}
