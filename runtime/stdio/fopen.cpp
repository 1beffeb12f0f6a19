#include <stdlib.h>
#include "internal/stream.h"
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

using namespace stream;

extern "C" FILE *fopen(const char *name, const char *mode)
{
    // The leading characters decide: r, w or a, then + and b in either order;
    // whatever follows them is not looked at ("rt" is "r", "r+x" is "r+"),
    // except that an x right behind a w mode creates the file exclusively.
    int create;
    unsigned flags;
    switch (mode[0]) {
    case 'r': create = 0; flags = canRead; break;
    case 'w': create = O_CREAT | O_TRUNC; flags = canWrite; break;
    case 'a': create = O_CREAT | O_APPEND; flags = canWrite | append; break;
    default: storeKernelError(-EINVAL); return nullptr;
    }
    bool update = mode[1] == '+' || (mode[1] == 'b' && mode[2] == '+');
    bool binary = mode[1] == 'b' || (mode[1] == '+' && mode[2] == 'b');
    if (mode[0] == 'w' && mode[1 + update + binary] == 'x')
        create |= O_EXCL;
    if (update)
        flags |= canRead | canWrite;
    if (!binary)
        flags |= text;
    int access = update ? O_RDWR : flags & canRead ? O_RDONLY : O_WRONLY;

    // Take the table entry before the descriptor, so a full table costs none.
    int slot = 0;
    while (slot < userSlots && __userFiles[slot])
        slot++;
    if (slot == userSlots) {
        storeKernelError(-EMFILE);
        return nullptr;
    }
    int fd = __open(name, access | create, 0666);
    if (fd < 0) {
        storeKernelError(fd);
        return nullptr;
    }
    if (FILE *f = static_cast<FILE *>(malloc(sizeof(FILE)))) {
        *f = {.fd = fd, .flags = flags};
        if (setvbuf(f, nullptr, _IOFBF, defaultSize) == 0)
            return __userFiles[slot] = f;
        free(f);
    }
    __close(fd);
    storeKernelError(-ENOMEM);
    return nullptr;
}
