// Buffered input, with the text streams' CR LF translation. Requests at least
// as large as the buffer go straight from the descriptor into the caller's
// memory and are translated there in place.
#include <string.h>
#include "internal/stream.h"
#include "internal/word.h"
#include "stdio/kernelerror.h"
#include "sys/syscall.h"

using namespace stream;

namespace {

// Records what a read of the descriptor that gave r <= 0 means.
void ended(FILE *f, int r)
{
    if (r == 0) {
        f->flags |= atEof;
    } else {
        f->flags |= failed;
        storeKernelError(r);
    }
}

// Copies bytes from s to d (d never ahead of s) until n are copied or a
// byte equal to a or b comes, which is not copied; a word at a time while
// the words hold neither. Returns the count copied.
size_t plain(const unsigned char *s, unsigned char *d, size_t n, unsigned char a, unsigned char b)
{
    uint32_t ka = word::repeat(a), kb = word::repeat(b);
    size_t i = 0;
    for (; n - i >= word::size; i += word::size) {
        uint32_t w = word::loadUnaligned(s + i);
        if (word::hasZero(w ^ ka) | word::hasZero(w ^ kb))
            break;
        word::storeUnaligned(d + i, w);
    }
    for (; i < n && s[i] != a && s[i] != b; i++)
        d[i] = s[i];
    return i;
}

// Copies bytes from [s, e) to d (which may be s itself: it never runs ahead)
// until de is reached or, with `line`, after a newline. With `text` each CR LF
// becomes LF; a CR that ends the source stays untaken unless `final`, for its
// partner may come with the next read. Returns the end of what was taken.
// Either `text` or `line` is set.
const unsigned char *deliver(const unsigned char *s, const unsigned char *e, unsigned char *&d,
                             unsigned char *de, bool text, bool line, bool final)
{
    while (s < e && d < de) {
        // Up to the next byte that needs a look: a newline or a CR.
        size_t k = plain(s, d, static_cast<size_t>(e - s) < static_cast<size_t>(de - d) ? e - s : de - d,
                         line ? '\n' : '\r', text ? '\r' : '\n');
        s += k;
        d += k;
        if (s == e || d == de)
            break;
        unsigned char c = *s++;
        if (c == '\r' && text) {
            if (s == e && !final)
                return s - 1;
            if (s < e && *s == '\n')
                c = *s++;
        }
        *d++ = c;
        if (c == '\n' && line)
            break;
    }
    return s;
}

// Delivers from the buffer; at end of file a last CR is final.
size_t drain(FILE *f, unsigned char *dst, size_t room, bool line)
{
    const unsigned char *s = f->buf + f->rpos;
    const unsigned char *e = f->buf + f->rend;
    unsigned char *d = dst;
    if (!(f->flags & text) && !line) {
        size_t k = static_cast<size_t>(e - s) < room ? e - s : room;
        memcpy(d, s, k);
        d += k;
        s += k;
    } else {
        s = deliver(s, e, d, dst + room, f->flags & text, line, f->flags & atEof);
    }
    f->rpos = s - f->buf;
    return d - dst;
}

// Reads into the caller's memory; a CR at the end waits in the reserve as
// unread input. Returns the bytes delivered, negative on failure.
long direct(FILE *f, unsigned char *p, size_t n)
{
    int r = __read(f->fd, p, n);
    if (r <= 0) {
        ended(f, r);
        return r;
    }
    if (!(f->flags & text))
        return r;
    unsigned char *d = p;
    if (deliver(p, p + r, d, p + r, true, false, false) < p + r) {
        f->buf[reserve - 1] = '\r';
        f->rpos = reserve - 1;
        f->rend = reserve;
    }
    return d - p;
}

// Refills the buffer, keeping a CR left at its end in the reserve. Returns
// the bytes read, 0 at end of file, negative on failure.
int fill(FILE *f)
{
    size_t keep = f->rend - f->rpos;  // 0, or 1 for a CR waiting for its partner
    if (keep)
        f->buf[reserve - 1] = f->buf[f->rpos];
    f->rpos = reserve - keep;
    f->rend = reserve;
    int r = __read(f->fd, f->buf + reserve, f->mode == _IONBF ? 1 : f->size);
    if (r <= 0)
        ended(f, r);
    else
        f->rend += r;
    return r;
}

}  // namespace

size_t stream::read(FILE *f, unsigned char *dst, size_t n, bool line)
{
    if (n == 0)
        return 0;
    if (!(f->flags & canRead)) {
        f->flags |= failed;
        return 0;
    }
    if (f->wlen && !flush(f))
        return 0;

    unsigned char *p = dst;
    unsigned char *end = dst + n;
    if (f->pushback != EOF) {
        *p++ = static_cast<unsigned char>(f->pushback);
        f->pushback = EOF;
        if (line && p[-1] == '\n')
            return 1;
    }
    // An unbuffered stream reads no further ahead than one byte.
    size_t room = f->mode == _IONBF ? 1 : f->size;
    while (p < end) {
        size_t k = drain(f, p, end - p, line);
        p += k;
        if (p == end || (line && k && p[-1] == '\n') || (f->flags & atEof))
            break;
        if (!line && f->rpos == f->rend && static_cast<size_t>(end - p) >= room) {
            long got = direct(f, p, end - p);
            if (got < 0)
                break;
            p += got;
        } else if (fill(f) < 0) {
            break;
        }
    }
    return p - dst;
}

bool stream::sync(FILE *f)
{
    long back = unread(f);
    if (back && __seek(f->fd, -back, SEEK_CUR) < 0)
        return false;
    f->rpos = f->rend = 0;
    f->pushback = EOF;
    return true;
}
