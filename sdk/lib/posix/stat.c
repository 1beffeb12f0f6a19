/* stat and fstat, from what a stream shows: a stream that cannot seek is a
 * terminal (S_IFCHR) or else a pipe, FIFO or socket (S_IFIFO); one that
 * seeks is a directory when reading it is refused with EISDIR, else a
 * regular file whose size is its end. stat opens the file to look: for
 * reading and writing first, which no FIFO waits on, then for reading (a
 * directory answers the first with EISDIR at once). A file it can open in
 * neither way cannot be looked at (EACCES). The kernel's fdinfo for the
 * stream's descriptor gives the inode and the mount's number, which stands
 * for the device, so that two names of one file compare equal, and two
 * files do not. Permissions, owners, links and times are not told: 0. */
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"
#include "sdk/lib/posix/kernelfile.h"

static int seen(struct stat *st, mode_t type, off_t size, int kernel)
{
    memset(st, 0, sizeof *st);
    st->st_mode = type;
    st->st_size = size;
    st->st_blksize = BUFSIZ;
    struct file_identity id;
    if (kernel >= 0 && __tosk_identity(kernel, &id) == 0) {
        st->st_dev = (dev_t)id.mount;
        st->st_ino = (ino_t)id.inode;
    }
    return 0;
}

/* Describes the stream, whose file is open on the kernel's descriptor
 * kernel (-1: not known); errno is left as it was unless it fails. */
static int describe(FILE *f, int kernel, struct stat *st)
{
    int saved = errno;
    long here = ftell(f);
    if (here < 0) {
        if (tosk_errnum(errno) != ESPIPE)
            return __tosk_fail(errno);
        errno = saved;
        return seen(st, __tosk_terminal(f) ? S_IFCHR : S_IFIFO, 0, kernel);
    }
    char probe;
    errno = 0;
    fread(&probe, 1, 1, f);
    int directory = tosk_errnum(errno) == EISDIR;
    long end = 0;
    if (!directory && (fseek(f, 0, SEEK_END) != 0 || (end = ftell(f)) < 0))
        return __tosk_fail(errno);
    if (fseek(f, here, SEEK_SET) != 0)
        return __tosk_fail(errno);
    errno = saved;
    return seen(st, directory ? S_IFDIR : S_IFREG, directory ? 0 : end, kernel);
}

int fstat(int fd, struct stat *st)
{
    struct descriptor *d = __tosk_descriptor(fd);
    return d ? describe(d->stream, d->kernel, st) : -1;
}

int stat(const char *path, struct stat *st)
{
    int saved = errno, kernel;
    FILE *f = __tosk_open_known(path, "r+b", &kernel);
    if (!f) {
        int error = tosk_errnum(errno);
        if (error != EISDIR && error != EACCES && error != EROFS && error != ETXTBSY && error != EPERM)
            return __tosk_fail(error);
        if (!(f = __tosk_open_known(path, "rb", &kernel)))
            return __tosk_fail(errno);
    }
    int r = describe(f, kernel, st);
    fclose(f);
    if (r == 0)
        errno = saved;
    return r;
}
