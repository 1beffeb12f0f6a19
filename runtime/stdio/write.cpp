// Buffered output. Full buffering sends when the buffer cannot take more;
// line buffering also sends everything through the last newline of each
// write at once; unbuffered output goes straight out. Pieces at least as large
// as the buffer go straight from the caller's memory.
#include <string.h>
#include "kernelerror.h"
#include "stream.h"
#include "syscall.h"

using namespace stream;

namespace {

// Sends n bytes, retrying short writes; returns how many went out.
size_t send(FILE *f, const unsigned char *p, size_t n)
{
    size_t done = 0;
    while (done < n) {
        int r = __write(f->fd, p + done, n - done);
        if (r <= 0) {
            f->flags |= failed;
            storeKernelError(r ? r : -EIO);
            break;
        }
        done += r;
    }
    return done;
}

void keep(FILE *f, const unsigned char *p, size_t n)
{
    memcpy(f->buf + reserve + f->wlen, p, n);
    f->wlen += n;
}

}  // namespace

bool stream::flush(FILE *f)
{
    size_t n = f->wlen;
    if (n == 0)
        return true;  // nothing to send, perhaps not even a buffer yet
    f->wlen = 0;
    return send(f, f->buf + reserve, n) == n;
}

size_t stream::write(FILE *f, const unsigned char *s, size_t n)
{
    if (!(f->flags & canWrite) || (unread(f) && !sync(f))) {
        f->flags |= failed;
        return 0;
    }

    // s[0..now) leaves before this call returns.
    size_t now = 0;
    if (f->mode == _IONBF)
        now = n;
    else if (f->mode == _IOLBF)
        for (now = n; now && s[now - 1] != '\n';)
            now--;
    if (now) {
        size_t sent = 0;
        if (f->wlen && f->wlen + now <= f->size) {
            keep(f, s, now);
            sent = flush(f) ? now : 0;
        } else if (flush(f)) {
            sent = send(f, s, now);
        }
        if (sent < now)
            return sent;
    }

    size_t rest = n - now;
    if (f->wlen + rest > f->size && !flush(f))
        return now;
    if (rest >= f->size)
        return now + send(f, s + now, rest);
    keep(f, s + now, rest);
    return n;
}
