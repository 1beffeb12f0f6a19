#include "sys/syscall.h"

// Pointers travel as long, so long must be as wide as a pointer.
#define L(x) ((long)(x))

extern "C" {

void __exita(int status) { for (;;) __syscall(SYS_exit, status, 0, 0); }
int __read(int fd, void *buf, unsigned n) { return __syscall(SYS_read, fd, L(buf), n); }
int __write(int fd, const void *buf, unsigned n) { return __syscall(SYS_write, fd, L(buf), n); }
int __open(const char *name, int flags, int mode) { return __syscall(SYS_open, L(name), flags, mode); }
int __close(int fd) { return __syscall(SYS_close, fd, 0, 0); }
int __remove(const char *name) { return __syscall(SYS_unlink, L(name), 0, 0); }
int __chdir(const char *path) { return __syscall(SYS_chdir, L(path), 0, 0); }
long __seek(int fd, long offset, int origin) { return __syscall(SYS_lseek, fd, offset, origin); }
int __rename(const char *from, const char *to) { return __syscall(SYS_rename, L(from), L(to), 0); }
int __mkdir(const char *path, int mode) { return __syscall(SYS_mkdir, L(path), mode, 0); }
int __rmdir(const char *path) { return __syscall(SYS_rmdir, L(path), 0, 0); }
int __ioctl(int fd, unsigned long request, void *arg) { return __syscall(SYS_ioctl, fd, L(request), L(arg)); }
int __mprotect(void *addr, unsigned long len, int prot) { return __syscall(SYS_mprotect, L(addr), L(len), prot); }
long __mmap2(void *addr, unsigned long len, int prot, int flags, int fd, unsigned long pageOffset)
{
    return __syscall6(SYS_mmap2, L(addr), L(len), prot, flags, fd, L(pageOffset));
}
int __getdents(int fd, void *buf, unsigned n) { return __syscall(SYS_getdents, fd, L(buf), n); }
int __dup(int fd) { return __syscall(SYS_dup, fd, 0, 0); }
int __stat(const char *name, KernelStat *st) { return __syscall(SYS_stat64, L(name), L(st), 0); }
int __fstat(int fd, KernelStat *st) { return __syscall(SYS_fstat64, fd, L(st), 0); }
int __pipe(int fds[2]) { return __syscall(SYS_pipe, L(fds), 0, 0); }
int __setitimer(int which, const linuxsig::Timer *t, linuxsig::Timer *old)
{
    return __syscall(SYS_setitimer, which, L(t), L(old));
}
int __readlink(const char *name, char *buf, unsigned n) { return __syscall(SYS_readlink, L(name), L(buf), n); }
int __getcwd(char *buf, unsigned n) { return __syscall(SYS_getcwd, L(buf), n, 0); }
int __getpid(void) { return __syscall(SYS_getpid, 0, 0, 0); }
int __kill(int pid, int n) { return __syscall(SYS_kill, pid, n, 0); }
int __sigprocmask(int how, const linuxsig::Set *set, linuxsig::Set *old)
{
    return __syscall4(SYS_rt_sigprocmask, how, L(set), L(old), sizeof(linuxsig::Set));
}
int __sigaction(int n, const linuxsig::Action *action, linuxsig::Action *old)
{
    return __syscall4(SYS_rt_sigaction, n, L(action), L(old), sizeof(linuxsig::Set));
}
int __sigaltstack(const linuxsig::AltStack *s, linuxsig::AltStack *old) { return __syscall(SYS_sigaltstack, L(s), L(old), 0); }

long __time(void)
{
    // Laid out as the kernel's timespec: the call writes both fields, so nsec must stay although
    // it is not read.
    struct { long sec, nsec; } now;
    long r = __syscall(SYS_clock_gettime, CLOCK_REALTIME, L(&now), 0);
    // After a failure now is unset, so the negative result is returned in its place.
    return r < 0 ? r : now.sec;
}

long long __clockNanoseconds(int clock)
{
    struct { long sec, nsec; } now;
    long r = __syscall(SYS_clock_gettime, clock, L(&now), 0);
    return r < 0 ? r : now.sec * 1000000000ll + now.nsec;
}

}
