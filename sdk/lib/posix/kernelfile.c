/* Kernel descriptor numbers for streams (kernelfile.h). The number of a
 * stream is found before it is opened, as the lowest free one, which is
 * the one the kernel gives the next open: opening /proc/self/fdinfo/K fails
 * with ENOENT when K is free, even as K is the number reserved for that very
 * open, since the kernel takes the number before it looks the path up. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>
#include "sdk/lib/posix/kernelfile.h"

enum { most_descriptors = 1024 }; /* the usual limit of open files */

static FILE *open_info(int n)
{
    char path[32];
    snprintf(path, sizeof path, "/proc/self/fdinfo/%d", n);
    return fopen(path, "r");
}

/* The lowest free descriptor, or -1 when none is found. */
static int lowest_free(void)
{
    for (int k = 0; k < most_descriptors; k++) {
        FILE *f = open_info(k);
        if (!f)
            return tosk_errnum(errno) == ENOENT ? k : -1;
        fclose(f);
    }
    return -1;
}

FILE *__tosk_open_known(const char *path, const char *mode, int *descriptor)
{
    int saved = errno;
    int k = lowest_free();
    errno = saved;
    FILE *f = fopen(path, mode);
    if (!f)
        return NULL;
    /* K was free and is taken now, unless /proc is missing: then every K
     * looks free and none is found again. */
    FILE *info = k >= 0 ? open_info(k) : NULL;
    *descriptor = info ? k : -1;
    if (info)
        fclose(info);
    errno = saved;
    return f;
}

enum { has_mount = 1, has_inode = 2 };

/* Reads the fdinfo lines that matter, "mnt_id:\t25" and "ino:\t1234":
 * which of them it found, or a negated errno when there is no fdinfo. */
static int read_info(int n, struct file_identity *id)
{
    int saved = errno;
    FILE *f = open_info(n);
    if (!f) {
        int error = tosk_errnum(errno);
        errno = saved;
        return -error;
    }
    char line[80];
    int found = 0;
    while (fgets(line, sizeof line, f)) {
        if (!strncmp(line, "mnt_id:", 7)) {
            id->mount = (int)strtol(line + 7, NULL, 10);
            found |= has_mount;
        } else if (!strncmp(line, "ino:", 4)) {
            id->inode = strtoull(line + 4, NULL, 10);
            found |= has_inode;
        }
    }
    fclose(f);
    errno = saved;
    return found;
}

int __tosk_identity(int n, struct file_identity *id)
{
    int found = read_info(n, id);
    return found < 0 ? -found : found == (has_mount | has_inode) ? 0 : ENOSYS;
}

int __tosk_mount_of(int n)
{
    struct file_identity id;
    int found = read_info(n, &id);
    return found > 0 && found & has_mount ? id.mount : -1;
}
