// Raw terminal input for the whole run: the kernel neither echoes, nor
// collects lines, nor turns keys into signals or flow control; line input
// does its own echo and erasing. Everything else stays as found.
#include <stdint.h>
#include "startup.h"
#include "syscall.h"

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

}  // namespace

void terminal::enterRaw()
{
    __ioctl(0, TCGETS, &saved);
    raw = saved;
    raw.c_iflag &= ~IXON;
    raw.c_lflag &= ~(ISIG | ICANON | ECHO | ECHONL);
    __ioctl(0, TCSETS, &raw);
}

void terminal::restore() { __ioctl(0, TCSETS, &saved); }
