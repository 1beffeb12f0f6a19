/* What the POSIX functions share: the descriptor table and the errno rule.
 *
 * A descriptor number names a stream and what the number may do with it.
 * 0, 1 and 2 start as stdin, stdout and stderr; open gives each stream it
 * opens the lowest free number. A stream has one number at most, so
 * fileno finds it again, and a number is free for every stream there can
 * be. */
#ifndef _TOSK_DESCRIPTOR_H
#define _TOSK_DESCRIPTOR_H

#include <stdio.h>
#include <sys/types.h>

#define DESCRIPTORS (FOPEN_MAX + 3)

enum { may_read = 1, may_write = 2 };

struct descriptor {
    FILE *stream; /* null: the number is free */
    int access;   /* may_read, may_write */
    int kernel;   /* the kernel's number for the stream's file, -1 if not known */
};

/* The open descriptor of that number; null, with errno EBADF, for any other. */
struct descriptor *__tosk_descriptor(int fd);

/* The lowest free number, now the stream's; -1 and EMFILE when none is free. */
int __tosk_new_descriptor(FILE *stream, int access, int kernel);

/* The stream's number, -1 when it has none. */
int __tosk_descriptor_of(FILE *stream);

/* Whether the stream is one of the host's standard streams. */
int __tosk_standard(FILE *stream);

/* Stores a failure's error number in errno with POSIX's positive sign,
 * whatever sign the slot gave it; returns -1. */
int __tosk_fail(int error);

/* Whether the path names a file: 1 yes, 0 no, -1 when the system cannot
 * tell (errno says why). Opens nothing. */
int __tosk_exists(const char *path);

/* Whether a file or directory made now would get no permission that mode
 * withholds, when the host creates it with base (0666 for files, 0777 for
 * directories) less the process's umask. */
int __tosk_may_create(mode_t mode, mode_t base);

/* Whether the stream is a terminal: known for the standard streams only,
 * whose descriptors are the host process's 0, 1 and 2. */
int __tosk_terminal(FILE *stream);

#endif
