/* The POSIX types of a guest. Offsets are 32-bit, as the fseek and ftell
 * slots that every file position passes through. time_t is <time.h>'s
 * (a second typedef of the same type, as C11 allows). */
#ifndef _SYS_TYPES_H
#define _SYS_TYPES_H

#define __need_size_t
#include <stddef.h>

typedef int ssize_t;          /* the signed size_t: printf's %zd */
typedef long off_t;           /* fseek's and ftell's long */
typedef long time_t;
typedef long suseconds_t;
typedef int pid_t;
typedef unsigned int mode_t;
typedef unsigned long long dev_t; /* 64-bit, as Linux's inode numbers may be */
typedef unsigned long long ino_t;
typedef unsigned int nlink_t;
typedef unsigned int uid_t;
typedef unsigned int gid_t;
typedef long blksize_t;
typedef long blkcnt_t;

#endif
