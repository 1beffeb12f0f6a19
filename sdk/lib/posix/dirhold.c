/* Holding the current directory to come back to it (dirhold.h): by the
 * kernel's /proc/self/fd/N for a stream open on it. */
#include <errno.h>
#include <limits.h>
#include <string.h>
#include <tosk.h>
#include "sdk/lib/posix/dirhold.h"

/* Opens the directory at path ("path/.", so that nothing but a directory
 * is opened: a FIFO would block) and finds its descriptor. */
static int hold(const char *path, struct dir_hold *held)
{
    char dir[PATH_MAX + 2];
    if (snprintf(dir, sizeof dir, "%s/.", path) >= (int)sizeof dir)
        return ENAMETOOLONG;
    /* Most names that getcwd asks about are no directories: one open
     * tells, before the search for the number. */
    FILE *f = fopen(dir, "r");
    if (!f)
        return tosk_errnum(errno);
    fclose(f);
    int k;
    if (!(f = __tosk_open_known(dir, "r", &k)))
        return tosk_errnum(errno);
    if (k < 0) {
        fclose(f);
        return ENOSYS;
    }
    *held = (struct dir_hold){ f, k };
    return 0;
}

static int enter(const struct dir_hold *held)
{
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fd/%d", held->descriptor);
    return tosk_errnum(KelChangeDir(path));
}

int __tosk_hold_cwd(struct dir_hold *here)
{
    int saved = errno;
    int error = hold(".", here);
    if (!error && (error = enter(here)))
        fclose(here->stream);
    errno = saved;
    return error;
}

int __tosk_return(struct dir_hold *here)
{
    int error = enter(here);
    fclose(here->stream);
    return error;
}

int __tosk_dir_identity(const char *path, struct file_identity *id)
{
    int saved = errno;
    struct dir_hold there;
    int error = hold(path, &there);
    if (!error) {
        error = __tosk_identity(there.descriptor, id);
        fclose(there.stream);
    }
    errno = saved;
    return error;
}
