// The process entry's pool, the system-call wrappers, setjmp/longjmp and static constructors.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "internal/pool.h"
#include "sys/syscall.h"
#include "tests/runtime/check.h"

namespace {

// A few bytes of code for this target: a function returning 42.
#if defined(__arm__)
// mov r0, #42; bx lr (ARM state; called through a pointer without the Thumb bit)
const unsigned char answerCode[] = {0x2a, 0x00, 0xa0, 0xe3, 0x1e, 0xff, 0x2f, 0xe1};
#elif defined(__i386__)
// mov $42, %eax; ret
const unsigned char answerCode[] = {0xb8, 0x2a, 0x00, 0x00, 0x00, 0xc3};
#endif

void testPool()
{
    uintptr_t array = reinterpret_cast<uintptr_t>(__poolArray);
    uintptr_t p = reinterpret_cast<uintptr_t>(__poolPtr);
    CHECK_EQ(p % pool::granule, 0u);
    CHECK(p > array && p <= array + pool::granule);
    CHECK(p + pool::length <= array + pool::arraySize);
    CHECK_EQ(pool::length, 30965760u);
    CHECK_EQ(pool::length % pool::granule, 0u);
    CHECK_EQ(__allocmem(0), __poolPtr);
    CHECK_EQ(__allocmem(123456789), __poolPtr);

    // The allocator's whole block, one word past the start and 30,000,000
    // bytes after it, lies inside the executable region.
    CHECK(4 + 30000000 <= pool::length);
}

void testExecutableHeap()
{
    void *block = malloc(sizeof answerCode);
    CHECK(block != nullptr);
    if (!block)
        return;
    memcpy(block, answerCode, sizeof answerCode);
    __flush_icache(block, sizeof answerCode);
    int (*answer)() = reinterpret_cast<int (*)()>(block);
    CHECK_EQ(answer(), 42);
    free(block);
}

void testWrappers()
{
    CHECK_EQ(__open("no/such/file", O_RDONLY, 0), -2);
    CHECK_EQ(__chdir("no/such/dir"), -2);
    CHECK_EQ(__mkdir(".", 0777), -17);
    CHECK_EQ(__rmdir("no-such-dir"), -2);
    CHECK_EQ(__remove("no-such-file"), -2);
    CHECK_EQ(__close(-1), -9);
    CHECK_EQ(__write(1, "", 0), 0);
    CHECK_EQ(__read(-1, nullptr, 0), -9);

    const char *dir = "platform-test.tmp";
    const char *file = "platform-test.tmp/f";
    __rmdir(dir);
    CHECK_EQ(__mkdir(dir, 0777), 0);
    int fd = __open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CHECK(fd >= 0);
    CHECK_EQ(__write(fd, "hello", 5), 5);
    CHECK_EQ(__seek(fd, 0, 2), 5);
    CHECK_EQ(__seek(fd, 1, 0), 1);
    CHECK_EQ(__seek(fd, -10, 0), -22);
    CHECK_EQ(__close(fd), 0);
    CHECK_EQ(__rename(file, "platform-test.tmp/g"), 0);
    fd = __open("platform-test.tmp/g", O_RDONLY, 0);
    char buf[8] = {};
    CHECK_EQ(__read(fd, buf, sizeof buf), 5);
    CHECK(memcmp(buf, "hello", 5) == 0);
    __close(fd);
    CHECK_EQ(__rmdir(dir), -39);  // not empty
    CHECK_EQ(__remove("platform-test.tmp/g"), 0);
    CHECK_EQ(__rmdir(dir), 0);

    fd = __open(".", O_RDONLY, 0);
    CHECK(fd >= 0);
    char records[500];
    int n = __getdents(fd, records, sizeof records);
    CHECK(n > 0);
    CHECK(static_cast<unsigned char>(records[8]) + (records[9] << 8) >= 12);  // first record's length
    __close(fd);

    long now = __time();
    CHECK(now > 1700000000L);  // after November 2023

    // A terminal-settings read on something that is not a terminal fails.
    unsigned char termios[60];
    CHECK_EQ(__ioctl(-1, TCGETS, termios), -9);
}

// The value of an entry of the auxiliary vector the kernel gave this
// process, or `absent`.
unsigned long auxiliary(unsigned long type, unsigned long absent)
{
    int fd = __open("/proc/self/auxv", O_RDONLY, 0);
    CHECK(fd >= 0);
    unsigned long pair[2], value = absent;
    while (__read(fd, pair, sizeof pair) == sizeof pair && pair[0] != 0)
        if (pair[0] == type)
            value = pair[1];
    __close(fd);
    return value;
}

#if defined(__arm__)
void testAuxiliary() { CHECK_EQ(__hwcap, auxiliary(16, 0)); }  // AT_HWCAP
#elif defined(__i386__)
// The process entry takes the kernel's system-call entry from the auxiliary
// vector, and the wrappers give the same results through it and through the
// interrupt.
void testAuxiliary()
{
    unsigned long interrupt = reinterpret_cast<unsigned long>(__syscallInterrupt);
    CHECK_EQ(__kernelEntry, reinterpret_cast<void *>(auxiliary(32, interrupt)));  // AT_SYSINFO
    void *entry = __kernelEntry;
    __kernelEntry = reinterpret_cast<void *>(__syscallInterrupt);
    testWrappers();
    __kernelEntry = entry;
}
#endif

jmp_buf env;
int depth;

[[gnu::noinline]] void jumpBack(int v)
{
    depth++;
    longjmp(env, v);
}

void testSetjmp()
{
    // Values held in callee-saved registers survive the jump.
    volatile int calls = 0;
    double scale = 1.5;
    int r = setjmp(env);
    calls = calls + 1;
    if (r == 0)
        jumpBack(7);
    else if (r == 7)
        jumpBack(0);  // longjmp delivers 1 in place of 0
    CHECK_EQ(r, 1);
    CHECK_EQ(calls, 3);
    CHECK_EQ(depth, 2);
    CHECK(scale * 2 == 3.0);
}

// A static object whose constructor allocates and writes to a stream: it
// runs before main, once the memory manager and the streams are ready.
struct Constructed {
    int value;
    void *block;
    Constructed() : value(42), block(malloc(16)) { fputs("", stdout); }
};
Constructed constructed;

// The functions of .preinit_array run too, and before those of .init_array.
int startOrder[2], started;
void preinitFunction() { startOrder[started++ % 2] = 1; }
[[gnu::used, gnu::section(".preinit_array")]] void (*const preinitEntry)() = preinitFunction;
[[gnu::constructor]] void initFunction() { startOrder[started++ % 2] = 2; }

void testStaticConstructors()
{
    CHECK_EQ(constructed.value, 42);
    CHECK(constructed.block != nullptr);
    CHECK_EQ(started, 2);
    CHECK_EQ(startOrder[0], 1);
    CHECK_EQ(startOrder[1], 2);
}

}  // namespace

int main(int, char **)
{
    testPool();
    testExecutableHeap();
    testWrappers();
    testAuxiliary();
    testSetjmp();
    testStaticConstructors();
    return check::summary();
}
