/* Whether a path names a file, without opening it (descriptor.h): renaming
 * a file onto itself does nothing and succeeds (POSIX), after the path is
 * looked up as for any call. "." and ".." are refused as busy, and exist.
 * Linux refuses any rename on a read-only file system before it looks: then
 * there is no telling. */
#include <errno.h>
#include <stdio.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"

int __tosk_exists(const char *path)
{
    int saved = errno;
    if (rename(path, path) == 0 || tosk_errnum(errno) == EBUSY) {
        errno = saved;
        return 1;
    }
    int error = tosk_errnum(errno);
    __tosk_fail(error);
    return error == ENOENT ? 0 : -1;
}
