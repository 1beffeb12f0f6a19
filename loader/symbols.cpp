// The program's function at an offset of its image, from the symbol table
// that follows the relocation tables in its file. A fault report asks, when
// the heap and the streams may be what went wrong: so nothing but system
// calls into static memory, and every size bounded before it is used. The
// file may have been replaced since the load: it is opened without waiting
// (a FIFO would hold the report for ever), read only when it is a regular
// file, and for a bounded time.
#include <stdio.h>
#include "loader/aout.h"
#include "loader/running.h"
#include "sys/syscall.h"

namespace {

constexpr uint32_t chunkRecords = 128;
constexpr uint32_t maxSymbols = 1u << 20;
constexpr long long timeLimit = 2000000000;  // nanoseconds for the whole search
aout::Symbol chunk[chunkRecords];
char name[96];
long long deadline;

bool readAt(int fd, uint64_t at, void *to, uint32_t n)
{
    return at < 0x7fffffff && __clockNanoseconds(CLOCK_MONOTONIC) < deadline &&
           __seek(fd, static_cast<long>(at), SEEK_SET) == static_cast<long>(at) &&
           __read(fd, to, n) == static_cast<int>(n);
}

int openRegular(const char *path)
{
    int fd = path[0] ? __open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0) : -1;
    KernelStat st;
    if (fd >= 0 && (__fstat(fd, &st) < 0 || (st.mode & S_IFMT) != S_IFREG)) {
        __close(fd);
        fd = -1;
    }
    return fd;
}

// The text symbol nearest at or below offset in the table at `table`:
// its name's place in the string table and its value.
bool nearest(int fd, uint64_t table, uint32_t size, uint32_t offset, uint32_t &nameAt, uint32_t &value)
{
    bool found = false;
    for (uint32_t done = 0; done < size; done += sizeof chunk) {
        uint32_t n = size - done < sizeof chunk ? size - done : sizeof chunk;
        if (!readAt(fd, table + done, chunk, n))
            return false;
        for (uint32_t i = 0; i < n / sizeof(aout::Symbol); i++) {
            const aout::Symbol &s = chunk[i];
            if ((s.type & ~aout::symExternal) == aout::symText && s.value <= offset && (!found || s.value >= value)) {
                found = true;
                nameAt = s.name;
                value = s.value;
            }
        }
    }
    return found;
}

}  // namespace

const char *exeload::symbolAt(const char *path, uint32_t offset, uint32_t *start)
{
    deadline = __clockNanoseconds(CLOCK_MONOTONIC) + timeLimit;
    int fd = openRegular(path);
    if (fd < 0)
        return nullptr;
    const char *found = nullptr;
    aout::Header h;
    uint32_t nameAt = 0, value = 0, length = 0;
    if (readAt(fd, 0, &h, sizeof h) && h.syms && h.syms % sizeof(aout::Symbol) == 0 &&
        h.syms / sizeof(aout::Symbol) <= maxSymbols) {
        uint64_t table = sizeof h + uint64_t(h.text) + h.data + h.trsize + h.drsize;
        if (nearest(fd, table, h.syms, offset, nameAt, value) && readAt(fd, table + h.syms, &length, 4) &&
            nameAt >= aout::stringsHead && nameAt < length) {
            uint32_t n = length - nameAt < sizeof name - 1 ? length - nameAt : sizeof name - 1;
            if (readAt(fd, table + h.syms + nameAt, name, n)) {
                name[n] = 0;
                *start = value;
                found = name;
            }
        }
    }
    __close(fd);
    return found;
}
