// The Linux system calls the run-time library makes, each through a one-line
// wrapper that returns the kernel's result unchanged: 0, a count, or a negated
// error number. None of them touches errno.
#ifndef _TOSK_SYSCALL_H
#define _TOSK_SYSCALL_H

#include "arch.h"
#include "syscall_numbers.h"

// open flags and the realtime clock, the same on both targets.
#define O_RDONLY 0
#define O_WRONLY 1
#define O_RDWR 2
#define O_CREAT 0100
#define O_EXCL 0200
#define O_TRUNC 01000
#define O_APPEND 02000
#define O_NOCTTY 0400
#define O_NONBLOCK 04000
#define CLOCK_REALTIME 0
#define CLOCK_MONOTONIC 1

// Terminal control requests.
#define TCGETS 0x5401
#define TCSETS 0x5402

#define PROT_READ_WRITE_EXEC 7
// mmap flags: memory of the process's own, zero-filled, backed by no file.
#define MAP_PRIVATE 0x02
#define MAP_ANONYMOUS 0x20

// Signals as the kernel numbers them, the same on both targets. (The C
// library's own signal table, <signal.h>, numbers its signals 0 to 6.)
namespace linuxsig {
enum : int {
    hup = 1, intr = 2, quit = 3, ill = 4, trap = 5, bus = 7, fpe = 8,
    segv = 11, pipe = 13, alrm = 14, term = 15, prof = 27, sys = 31,
};

// The kernel's signal set of 64 bits, as far as the signals 1 to 32 go.
struct Set {
    unsigned long bits[2];
    constexpr void add(int n) { bits[0] |= 1ul << (n - 1); }
};
constexpr Set only(int n)
{
    Set s{};
    s.add(n);
    return s;
}

// rt_sigaction's record.
struct Action {
    void (*handler)(int, void *info, void *context);
    unsigned long flags;
    void (*restorer)();
    Set mask;
};
constexpr unsigned long onInfo = 4;             // SA_SIGINFO: handler(n, info, context)
constexpr unsigned long onStack = 0x08000000;   // SA_ONSTACK
constexpr unsigned long restart = 0x10000000;   // SA_RESTART: an interrupted call goes on
constexpr void (*byDefault)(int, void *, void *) = nullptr;  // SIG_DFL
inline void (*const ignored)(int, void *, void *) = reinterpret_cast<void (*)(int, void *, void *)>(1);  // SIG_IGN
constexpr int block = 0, unblock = 1;           // SIG_BLOCK, SIG_UNBLOCK

// setitimer's record: the first expiry and the interval after it.
struct Timer {
    long intervalSec, intervalUsec, valueSec, valueUsec;
};
constexpr int realTimer = 0;  // ITIMER_REAL: SIGALRM
constexpr int profTimer = 2;  // ITIMER_PROF: SIGPROF, on the process's processor time

struct AltStack {
    void *sp;
    int flags;
    unsigned long size;
};
}  // namespace linuxsig

// The kernel's stat64 record as far as st_mode, which lies at the same place
// on both targets; what follows differs and is not read.
struct KernelStat {
    unsigned long long dev;
    unsigned pad, ino, mode;
    unsigned char rest[108];
};
static_assert(__builtin_offsetof(KernelStat, mode) == 16);
constexpr unsigned S_IFMT = 0170000, S_IFREG = 0100000, S_IFDIR = 0040000;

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
long __syscall4(long number, long a, long b, long c, long d);
long __syscall6(long number, long a, long b, long c, long d, long e, long f);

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
// The mapping's address, or a negated error number: -4095 to -1, whereas a
// mapping may lie above 2 GiB, where addresses read as negative too.
long __mmap2(void *addr, unsigned long length, int prot, int flags, int fd, unsigned long pageOffset);
int __getdents(int fd, void *buf, unsigned count);
long __time(void);
int __dup(int fd);
int __stat(const char *name, KernelStat *st);
int __fstat(int fd, KernelStat *st);
int __pipe(int fds[2]);
int __setitimer(int which, const linuxsig::Timer *timer, linuxsig::Timer *old);
// The clock's time in nanoseconds, or a negated error number.
long long __clockNanoseconds(int clock);
int __readlink(const char *name, char *buf, unsigned size);
int __getcwd(char *buf, unsigned size);
int __getpid(void);
int __kill(int pid, int signal);
int __sigaction(int signal, const linuxsig::Action *action, linuxsig::Action *old);
int __sigprocmask(int how, const linuxsig::Set *set, linuxsig::Set *old);
int __sigaltstack(const linuxsig::AltStack *stack, linuxsig::AltStack *old);

// Makes code written with ordinary stores visible to instruction fetch.
void __flush_icache(void *start, unsigned long length);
}

#endif
