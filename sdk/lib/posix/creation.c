/* Whether the host may create a file for a given mode (descriptor.h). The
 * host creates files with 0666 and directories with 0777, less the umask,
 * and no slot changes permissions: a mode that withholds one of those (0600
 * for a private file) cannot be had, and the file must not be made with
 * more. Linux shows the umask in /proc/self/status; where it does not, the
 * umask is taken as 0, which grants everything. */
#include <errno.h>
#include <stdio.h>
#include "sdk/lib/posix/descriptor.h"

static mode_t umask_shown(void)
{
    static int known;
    static mode_t mask;
    if (known)
        return mask;
    int saved = errno;
    FILE *f = fopen("/proc/self/status", "rb");
    if (f) {
        char line[128];
        unsigned m;
        while (fgets(line, sizeof line, f))
            if (sscanf(line, "Umask: %o", &m) == 1) {
                mask = m & 0777;
                break;
            }
        fclose(f);
    }
    errno = saved;
    known = 1;
    return mask;
}

int __tosk_may_create(mode_t mode, mode_t base) { return (base & ~umask_shown() & ~mode) == 0; }
