/* Holding a directory by a stream open on it: the way back to it after a
 * change of directory, and its identity. opendir needs the first (the
 * directory services list only the current directory), getcwd both. */
#ifndef TOSK_POSIX_DIRHOLD_H
#define TOSK_POSIX_DIRHOLD_H

#include <stdio.h>
#include "sdk/lib/posix/kernelfile.h"

struct dir_hold {
    FILE *stream;
    int descriptor; /* the kernel's number for the stream's file */
};

/* Each returns 0 or a positive errno, and leaves errno as it was. */

/* Holds the current directory, once it is sure that it can come back. */
int __tosk_hold_cwd(struct dir_hold *hold);
/* Makes the held directory current again, whatever its path is now (or
 * if it has none any more), and lets it go. */
int __tosk_return(struct dir_hold *hold);
/* The identity of the directory at path (never opens anything else). */
int __tosk_dir_identity(const char *path, struct file_identity *id);

#endif
