/* The POSIX essentials of a guest: files by descriptor over the stream slots,
 * the current directory, access and getopt. No processes, no links, no
 * permissions to change. */
#ifndef _UNISTD_H
#define _UNISTD_H

#include "_cdefs.h"
#include "_getopt.h"
#include <sys/types.h>

#define __need_NULL
#include <stddef.h>

#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2

#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

/* access's modes: F_OK alone asks whether the file exists. */
#define F_OK 0
#define X_OK 1
#define W_OK 2
#define R_OK 4

__BEGIN_DECLS
ssize_t read(int fd, void *buf, size_t count);
ssize_t write(int fd, const void *buf, size_t count);
off_t lseek(int fd, off_t offset, int whence);
int close(int fd);
int isatty(int fd);

int access(const char *path, int mode);
int unlink(const char *path);
int rmdir(const char *path);
char *getcwd(char *buf, size_t size);
int chdir(const char *path);
__END_DECLS

#endif
