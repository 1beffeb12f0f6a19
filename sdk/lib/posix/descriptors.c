/* The descriptor table (descriptor.h). */
#include <errno.h>
#include "sdk/lib/notes.h"
#include "sdk/lib/posix/descriptor.h"

_Static_assert(DESCRIPTORS >= FOPEN_MAX + 3, "a number for each stream there can be: fopen's and the standard three");

static struct descriptor table[DESCRIPTORS];

/* The standard streams are known once tosk_attach has run: they take their
 * numbers at the first call. */
static struct descriptor *numbers(void)
{
    static int started;
    if (!started) {
        started = 1;
        table[0] = (struct descriptor){stdin, may_read, 0};
        table[1] = (struct descriptor){stdout, may_write, 1};
        table[2] = (struct descriptor){stderr, may_write, 2};
    }
    return table;
}

struct descriptor *__tosk_descriptor(int fd)
{
    struct descriptor *d = numbers();
    if (fd < 0 || fd >= DESCRIPTORS || !d[fd].stream) {
        errno = EBADF;
        return 0;
    }
    return &d[fd];
}

int __tosk_new_descriptor(FILE *stream, int access, int kernel)
{
    struct descriptor *d = numbers();
    for (int fd = 0; fd < DESCRIPTORS; fd++)
        if (!d[fd].stream) {
            d[fd] = (struct descriptor){stream, access, kernel};
            return fd;
        }
    errno = EMFILE;
    return -1;
}

int __tosk_descriptor_of(FILE *stream)
{
    struct descriptor *d = numbers();
    for (int fd = 0; fd < DESCRIPTORS; fd++)
        if (d[fd].stream == stream)
            return fd;
    return -1;
}

int __tosk_standard(FILE *stream) { return stream == stdin || stream == stdout || stream == stderr; }

/* A stream that fclose closes takes its number with it. */
KEEPS_STREAM_NOTES;
void __tosk_forget_descriptor(FILE *stream)
{
    int fd = __tosk_descriptor_of(stream);
    if (fd >= 0)
        table[fd].stream = 0;
}
