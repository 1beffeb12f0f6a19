/* fileno and fdopen: a stream and its descriptor are one. fileno gives a
 * stream from fopen the lowest free number the first time it is asked;
 * fclose frees it with the stream. fdopen gives the descriptor's own
 * stream, now fully buffered as an fopen stream is (a standard stream keeps
 * its buffering); write still sends at once. Its mode must be one that the
 * descriptor allows; it neither truncates nor moves the offset. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include "sdk/lib/posix/descriptor.h"

int fileno(FILE *stream)
{
    int fd = __tosk_descriptor_of(stream);
    return fd >= 0 ? fd : __tosk_new_descriptor(stream, may_read | may_write, -1);
}

FILE *fdopen(int fd, const char *mode)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return 0;
    int wants = mode[0] == 'r' ? may_read : mode[0] == 'w' || mode[0] == 'a' ? may_write : 0;
    if (strchr(mode, '+'))
        wants |= may_read | may_write;
    if (!wants || wants & ~d->access) {
        errno = EINVAL;
        return 0;
    }
    if (!__tosk_standard(d->stream) && setvbuf(d->stream, 0, _IOFBF, BUFSIZ) != 0) {
        errno = ENOMEM;
        return 0;
    }
    return d->stream;
}
