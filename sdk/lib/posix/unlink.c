/* unlink and rmdir: the remove slot (Linux's unlink) and the directory
 * service. */
#include <errno.h>
#include <stdio.h>
#include <unistd.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"

int unlink(const char *path)
{
    int saved = errno;
    if (remove(path) != 0)
        return __tosk_fail(errno);
    errno = saved;
    return 0;
}

int rmdir(const char *path)
{
    int r = KelRemoveDir(path);
    return r < 0 ? __tosk_fail(r) : 0;
}
