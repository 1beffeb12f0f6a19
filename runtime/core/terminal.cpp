// Raw terminal input for the whole run: the kernel neither echoes, nor
// collects lines, nor turns keys into signals or flow control; line input
// does its own echo and erasing. Everything else stays as found.
#include <stdint.h>
#include "core/startup.h"
#include "sys/syscall.h"

namespace {

// The kernel's terminal-settings record of TCGETS/TCSETS, the same on both targets.
struct KernelTermios {
    uint32_t c_iflag, c_oflag, c_cflag, c_lflag;
    uint8_t c_line;
    uint8_t c_cc[19];
};

constexpr uint32_t IXON = 0x400;
constexpr uint32_t ISIG = 0x1, ICANON = 0x2, ECHO = 0x8, ECHONL = 0x40;

KernelTermios saved, raw;

// A descriptor of the terminal of our own, taken when it is made raw: the
// settings go back through it whatever the guest has done to descriptor 0
// since (closed it, or got a file of its own there). -1 when standard input
// was no terminal, and there is nothing to give back.
int terminalFd = -1;

}  // namespace

void terminal::enterRaw()
{
    if (__ioctl(0, TCGETS, &saved) == 0) {
        int fd = __dup(0);
        terminalFd = fd >= 0 ? fd : 0;
    }
    raw = saved;
    raw.c_iflag &= ~IXON;
    raw.c_lflag &= ~(ISIG | ICANON | ECHO | ECHONL);
    __ioctl(0, TCSETS, &raw);
}

bool terminal::present() { return terminalFd >= 0; }

bool terminal::is(int fd)
{
    KernelTermios settings;
    return __ioctl(fd, TCGETS, &settings) == 0;
}

void terminal::restore()
{
    if (terminalFd >= 0)
        __ioctl(terminalFd, TCSETS, &saved);
}
