#include <stdlib.h>
#include "internal/stream.h"
#include "sys/syscall.h"

using namespace stream;

// The stream is gone whether or not its last output and the close succeed.
extern "C" int fclose(FILE *f)
{
    int r = flush(f) ? 0 : EOF;
    if (__close(f->fd) < 0)
        r = EOF;
    // By identity: a nested start-up may have emptied the table since fopen.
    for (FILE *&entry : __userFiles)
        if (entry == f)
            entry = nullptr;
    unsigned char *own = f->flags & ownBuffer ? f->buf : nullptr;
    if (isStandard(f)) {
        *f = {.mode = _IONBF};  // static: stays, refusing all use
        noteLent();
    } else {
        free(f);
    }
    free(own);
    return r;
}
