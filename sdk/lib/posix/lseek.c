/* lseek: fseek, then ftell for the offset. Offsets are 32-bit: one beyond
 * is refused by the system with EOVERFLOW. */
#include <errno.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"

off_t lseek(int fd, off_t offset, int whence)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return -1;
    int saved = errno;
    if (fseek(d->stream, offset, whence) != 0)
        return __tosk_fail(errno);
    long at = ftell(d->stream);
    if (at < 0)
        return __tosk_fail(errno);
    errno = saved;
    return at;
}
