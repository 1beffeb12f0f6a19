// Buffered output. Full buffering sends when the buffer cannot take more;
// line buffering also sends everything through the last newline of each
// write at once; unbuffered output goes straight out. Pieces at least as large
// as the buffer go straight from the caller's memory (line buffering: whole
// buffers' worth of them).
#include <string.h>
#include "core/fault.h"
#include "internal/stream.h"
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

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

// The bytes leave the buffer's count only once the kernel has taken them: a
// signal from outside that comes meanwhile is held until the write returns
// (fault::flushing), and then ends the process with the rest still pending,
// for the ending to send.
bool stream::flush(FILE *f)
{
    size_t n = f->wlen;
    if (n == 0)
        return true;  // nothing to send, perhaps not even a buffer yet
    unsigned char *p = f->buf + reserve;
    size_t done = 0;
    int r = 0;
    fault::flushing = true;
    while (done < n) {
        r = __write(f->fd, p + done, n - done);
        if (r > 0)
            done += r;
        if (fault::pending) {
            fault::flushing = false;
            memmove(p, p + done, n - done);
            f->wlen = n - done;
            fault::endPending();
        }
        if (r <= 0 && r != -EINTR)
            break;
    }
    fault::flushing = false;
    f->wlen = 0;
    if (done == n)
        return true;
    f->flags |= failed;
    storeKernelError(r ? r : -EIO);
    return false;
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

    // The rest waits in the buffer. Full buffering sends the buffer first
    // when the rest does not fit, and a rest at least as large as the buffer
    // straight from the caller; line buffering fills the buffer and sends
    // it full, sends whole buffers' worth straight from the caller and keeps
    // what remains, as if every byte had passed through the buffer.
    const unsigned char *p = s + now;
    size_t rest = n - now;
    if (f->wlen + rest > f->size) {
        if (f->mode == _IOLBF && f->wlen) {
            size_t fill = f->size - f->wlen;
            keep(f, p, fill);
            p += fill;
            rest -= fill;
        }
        if (!flush(f))
            return now;
    }
    if (rest >= f->size) {
        size_t direct = f->mode == _IOLBF ? rest - rest % f->size : rest;
        size_t sent = send(f, p, direct);
        if (sent < direct)
            return static_cast<size_t>(p - s) + sent;
        p += direct;
        rest -= direct;
    }
    keep(f, p, rest);
    return n;
}
