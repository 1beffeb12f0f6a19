/* mkdir: the directory service, which makes directories 0777 less the
 * umask; a mode that withholds one of those cannot be had (ENOTSUP), and
 * nothing is made. */
#include <errno.h>
#include <sys/stat.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"

int mkdir(const char *path, mode_t mode)
{
    if (!__tosk_may_create(mode, 0777)) {
        int there = __tosk_exists(path);
        return there < 0 ? -1 : __tosk_fail(there ? EEXIST : ENOTSUP);
    }
    int r = KelMakeDir(path);
    return r < 0 ? __tosk_fail(r) : 0;
}
