/* isatty, and whether a standard stream is a terminal (descriptor.h).
 *
 * No slot asks the terminal, but Linux tells which mount an open file lies
 * on (/proc/self/fdinfo/N, mnt_id) and each mount's file system type
 * (/proc/self/mountinfo, after the " - "). Pseudo-terminals live on devpts;
 * consoles and serial lines are device files that cannot seek, on devtmpfs;
 * pipes and sockets lie on internal mounts that are not listed. This reads
 * the host process's descriptors 0, 1 and 2, which are the standard streams;
 * of a stream opened by name the library knows no descriptor, and takes it
 * for no terminal. Without /proc nothing is a terminal. */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"
#include "sdk/lib/posix/kernelfile.h"

#define TYPE_SIZE 32 /* sscanf's %31s below */

/* The file system type of the mount that holds the host's descriptor fd,
 * into type; "" when it cannot be found. */
static void mount_type(int fd, char type[TYPE_SIZE])
{
    char line[1024];
    int mount = __tosk_mount_of(fd);
    type[0] = 0;
    FILE *f;
    if (mount < 0 || !(f = fopen("/proc/self/mountinfo", "rb")))
        return;
    /* A line longer than the buffer comes in pieces: only a piece that
     * begins a line begins with the mount's number. */
    int starts = 1;
    while (fgets(line, sizeof line, f)) {
        int id;
        char *fields = strstr(line, " - ");
        if (starts && fields && sscanf(line, "%d", &id) == 1 && id == mount) {
            sscanf(fields + 3, "%31s", type);
            break;
        }
        starts = strchr(line, '\n') != 0;
    }
    fclose(f);
}

static int ask(int fd, FILE *stream)
{
    char type[TYPE_SIZE];
    mount_type(fd, type);
    if (!strcmp(type, "devpts"))
        return 1;
    if (strcmp(type, "devtmpfs"))
        return 0;
    int saved = errno, seeks = ftell(stream) >= 0;
    errno = saved;
    return !seeks;
}

int __tosk_terminal(FILE *stream)
{
    static signed char known[3] = {-1, -1, -1}; /* the host's descriptors stay as they are */
    int fd = stream == stdin ? 0 : stream == stdout ? 1 : stream == stderr ? 2 : -1;
    if (fd < 0)
        return 0;
    if (known[fd] < 0) {
        int saved = errno;
        known[fd] = (signed char)ask(fd, stream);
        errno = saved;
    }
    return known[fd];
}

int isatty(int fd)
{
    struct descriptor *d = __tosk_descriptor(fd);
    if (!d)
        return 0;
    if (__tosk_terminal(d->stream))
        return 1;
    errno = ENOTTY;
    return 0;
}
