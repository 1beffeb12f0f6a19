// The Linux system calls the run-time library makes, each through a one-line
// wrapper that returns the kernel's result unchanged: 0, a count, or a negated
// error number. None of them touches errno.
#ifndef _TOSK_SYSCALL_H
#define _TOSK_SYSCALL_H

#include "arch.h"

// Call numbers shared by 32-bit ARM EABI and i386; arch.h holds those that differ.
#define SYS_exit 1
#define SYS_read 3
#define SYS_write 4
#define SYS_open 5
#define SYS_close 6
#define SYS_unlink 10
#define SYS_chdir 12
#define SYS_lseek 19
#define SYS_rename 38
#define SYS_mkdir 39
#define SYS_rmdir 40
#define SYS_ioctl 54
#define SYS_mprotect 125
#define SYS_getdents 141

// open flags and the realtime clock, the same on both targets.
#define O_RDONLY 0
#define O_WRONLY 1
#define O_RDWR 2
#define O_CREAT 0100
#define O_TRUNC 01000
#define O_APPEND 02000
#define O_NONBLOCK 04000
#define CLOCK_REALTIME 0

// Terminal control requests.
#define TCGETS 0x5401
#define TCSETS 0x5402

#define PROT_READ_WRITE_EXEC 7

// A directory record as getdents lays them out back to back: the kernel's
// own layout, the same on both targets (its longs are 32 bits wide). The
// name is terminated by a zero byte; the record's last byte is the type.
struct linux_dirent {
    unsigned long d_ino;
    unsigned long d_off;
    unsigned short d_reclen;
    char d_name[1];
};

extern "C" {
long __syscall(long number, long a, long b, long c);

[[noreturn]] void __exita(int status);
int __read(int fd, void *buf, unsigned count);
int __write(int fd, const void *buf, unsigned count);
int __open(const char *name, int flags, int mode);
int __close(int fd);
int __remove(const char *name);
int __chdir(const char *path);
long __seek(int fd, long offset, int origin);
int __rename(const char *oldname, const char *newname);
int __mkdir(const char *path, int mode);
int __rmdir(const char *path);
int __ioctl(int fd, unsigned long request, void *arg);
int __mprotect(void *addr, unsigned long length, int prot);
int __getdents(int fd, void *buf, unsigned count);
long __time(void);

// Makes code written with ordinary stores visible to instruction fetch.
void __flush_icache(void *start, unsigned long length);
}

#endif
