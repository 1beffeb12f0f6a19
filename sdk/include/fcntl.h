/* open and creat: descriptors over the stream slots, with Linux's flag
 * values. The permissions of a file created are fopen's (0666 less the
 * umask); a mode that withholds any of them is refused (ENOTSUP). */
#ifndef _FCNTL_H
#define _FCNTL_H

#include "_cdefs.h"
#include <sys/types.h>
#include <sys/stat.h>

#define O_RDONLY 00
#define O_WRONLY 01
#define O_RDWR 02
#define O_ACCMODE 03
#define O_CREAT 0100
#define O_EXCL 0200
#define O_TRUNC 01000
#define O_APPEND 02000
#define O_CLOEXEC 02000000 /* accepted: no guest runs another program in its place */

__BEGIN_DECLS
int open(const char *path, int flags, ...);
int creat(const char *path, mode_t mode);
__END_DECLS

#endif
