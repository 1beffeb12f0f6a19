/* access, by what opening the file tells, without changing it: it exists
 * when it can be found, may be written when it opens for reading and
 * writing (a directory never does: whether one may be written cannot be
 * told, ENOTSUP), may be read when it opens for reading; a directory may be
 * searched when its "." opens. No guest runs a file, so X_OK of any other
 * file is refused (EACCES). A FIFO that may only be read is opened for
 * reading and waits for a writer. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"

/* Whether the path opens in that mode; errno is the reason when not. */
static int opens(const char *path, const char *mode)
{
    FILE *f = fopen(path, mode);
    if (f)
        fclose(f);
    return f != 0;
}

static int searchable(const char *path)
{
    char dot[FILENAME_MAX + 3];
    if (strlen(path) > FILENAME_MAX) {
        errno = ENAMETOOLONG;
        return 0;
    }
    strcat(strcpy(dot, path), "/.");
    return opens(dot, "rb");
}

int access(const char *path, int mode)
{
    if (mode & ~(R_OK | W_OK | X_OK))
        return __tosk_fail(EINVAL);
    int saved = errno;
    int writable = opens(path, "r+b"), error = tosk_errnum(errno);
    int directory = !writable && error == EISDIR;
    if (!writable && !directory && error != EACCES && error != EROFS && error != ETXTBSY && error != EPERM)
        return __tosk_fail(error);
    if (mode & W_OK && !writable)
        return __tosk_fail(directory ? ENOTSUP : error);
    if (mode & R_OK && !writable && !opens(path, "rb"))
        return __tosk_fail(errno);
    if (mode & X_OK && !(directory && searchable(path)))
        return __tosk_fail(directory ? errno : EACCES);
    /* Refused for want of permission: the file's, or a directory's above it. */
    if (mode == F_OK && !writable && error == EACCES && __tosk_exists(path) != 1)
        return -1;
    errno = saved;
    return 0;
}
