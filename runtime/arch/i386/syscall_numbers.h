// The Linux call numbers of i386 that the run-time library uses (the
// kernel's arch/x86/entry/syscalls/syscall_32.tbl).
#ifndef _TOSK_SYSCALL_NUMBERS_H
#define _TOSK_SYSCALL_NUMBERS_H

#define SYS_exit 1
#define SYS_read 3
#define SYS_write 4
#define SYS_open 5
#define SYS_close 6
#define SYS_unlink 10
#define SYS_chdir 12
#define SYS_lseek 19
#define SYS_getpid 20
#define SYS_kill 37
#define SYS_rename 38
#define SYS_mkdir 39
#define SYS_rmdir 40
#define SYS_dup 41
#define SYS_pipe 42
#define SYS_ioctl 54
#define SYS_readlink 85
#define SYS_setitimer 104
#define SYS_mprotect 125
#define SYS_getdents 141
#define SYS_rt_sigaction 174
#define SYS_rt_sigprocmask 175
#define SYS_getcwd 183
#define SYS_sigaltstack 186
#define SYS_mmap2 192
#define SYS_stat64 195
#define SYS_fstat64 197
#define SYS_clock_gettime 265

#endif
