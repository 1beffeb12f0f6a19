/* open and creat over fopen's modes: each descriptor is a binary stream
 * without a buffer, so that every write reaches the file when it returns.
 *
 *   flags                       mode
 *   O_RDONLY                    rb
 *   O_WRONLY, O_RDWR            r+b (so O_WRONLY needs read permission too)
 *   ... | O_APPEND              ab, a+b
 *   ... | O_TRUNC               wb, w+b
 *   O_CREAT, the file missing   wbx, w+bx; reopened as above when that differs
 *
 * Creation is exclusive, so it never truncates a file that appeared
 * meanwhile. Steps that fopen does not join are not atomic: with O_CREAT,
 * whether the file exists, its creation and opening it in its mode; without
 * it, whether it exists before a mode that would create it (ab, wb). */
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"
#include "sdk/lib/posix/kernelfile.h"

#define KNOWN_FLAGS (O_ACCMODE | O_CREAT | O_EXCL | O_TRUNC | O_APPEND | O_CLOEXEC)

/* The stream of the new file, null when it is there already (errno EEXIST)
 * or cannot be made. Only a file that mode allows is made. */
static FILE *create(const char *path, mode_t mode, int rw, int *kernel)
{
    int there = __tosk_exists(path);
    if (there == 1) {
        errno = EEXIST;
        return 0;
    }
    if (!__tosk_may_create(mode, 0666)) {
        if (there == 0)
            errno = ENOTSUP;
        return 0;
    }
    FILE *f = __tosk_open_known(path, rw ? "w+bx" : "wbx", kernel);
    if (!f)
        __tosk_fail(errno);
    return f;
}

int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    int access = flags & O_ACCMODE;
    if (access == O_ACCMODE || flags & ~KNOWN_FLAGS)
        return __tosk_fail(EINVAL);
    int writes = access != O_RDONLY, rw = access == O_RDWR;
    int truncate = writes && flags & O_TRUNC, append = writes && flags & O_APPEND;
    int saved = errno;

    FILE *f = 0;
    int kernel = -1;
    if (flags & O_CREAT) {
        f = create(path, mode, rw, &kernel);
        if (!f && (flags & O_EXCL || errno != EEXIST))
            return -1;
        if (f && (append || !writes)) {  /* made, empty: opened below in its own mode */
            fclose(f);
            f = 0;
        }
    } else if ((truncate || append) && __tosk_exists(path) != 1) {
        return -1;
    }
    if (!f) {
        const char *how = truncate ? (rw ? "w+b" : "wb") : append ? (rw ? "a+b" : "ab") : writes ? "r+b" : "rb";
        f = __tosk_open_known(path, how, &kernel);
        if (f && truncate && append) {
            fclose(f);
            f = __tosk_open_known(path, rw ? "a+b" : "ab", &kernel);
        }
        if (!f)
            return __tosk_fail(errno);
    }
    setvbuf(f, 0, _IONBF, 0);
    int fd = __tosk_new_descriptor(f, (access == O_WRONLY ? 0 : may_read) | (writes ? may_write : 0), kernel);
    if (fd < 0) {
        fclose(f);
        return __tosk_fail(EMFILE);
    }
    errno = saved;
    return fd;
}

int creat(const char *path, mode_t mode) { return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }
