/* read: through the descriptor's stream. The read slot waits for the whole
 * count but at the end of the file, so from a pipe, read returns when count
 * bytes have come or the writer has closed it. A terminal gives one line,
 * read with the console's echo and erasing (the terminal is raw: the host
 * edits lines itself); a line that begins with Ctrl-D is the end of input,
 * as Ctrl-D at the start of a line is on a Unix terminal. There is no sticky
 * end of file: each read asks the system again. */
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"

#define END_OF_INPUT 4 /* Ctrl-D */

static ssize_t read_line(char *buf, size_t count)
{
    char line[256];
    size_t room = count < sizeof line ? count : sizeof line - 1;
    int saved = errno;
    errno = 0;
    if (!fgets(line, (int)room + 1, stdin))
        return errno ? __tosk_fail(errno) : 0;
    errno = saved;
    if (line[0] == END_OF_INPUT)
        return 0;
    size_t n = strlen(line);
    memcpy(buf, line, n);
    return (ssize_t)n;
}

ssize_t read(int fd, void *buf, size_t count)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return -1;
    if (!(d->access & may_read))
        return __tosk_fail(EBADF);
    if (count == 0)
        return 0;
    if (count > INT_MAX)
        count = INT_MAX;
    if (d->stream == stdin && __tosk_terminal(stdin))
        return read_line(buf, count);
    int saved = errno;
    errno = 0;
    size_t got = fread(buf, 1, count, d->stream);
    if (!got && errno)
        return __tosk_fail(errno);
    if (got < count)
        clearerr(d->stream);
    errno = saved;
    return (ssize_t)got;
}
