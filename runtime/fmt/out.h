// A conversion as the format spells it (flags, width, precision, letter), and
// the buffer that counts the formatter's characters on their way to the sink.
#ifndef _TOSK_FMT_OUT_H
#define _TOSK_FMT_OUT_H

#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace fmt {

struct Conversion {
    bool left, plus, space, alt, zero;
    unsigned width;
    int prec;  // -1: none
    char conv;
};

enum class Length : uint8_t { none, hh, h, l, ll, j, z, t, L };

// Counts the characters on their way to the sink and gathers them, so that
// the sink sees few and large pieces: the many small ones (a digit, a
// space) are copied here without a call, and a piece as long as the buffer
// goes to the sink directly. The count must stay representable as the int
// result; past INT_MAX nothing more is written.
template <typename Sink> struct Out {
    Sink &sink;
    int error = 0;      // EOVERFLOW or EILSEQ: formatting stops
    unsigned done = 0;  // characters counted before those in buf
    char *pos = buf;    // the end of the text in buf
    char *stop = buf + sizeof buf;  // as far as pos may go: the end of buf, or INT_MAX
    char buf[512];

    explicit Out(Sink &s) : sink(s) {}

    unsigned count() const { return done + static_cast<unsigned>(pos - buf); }
    // A piece that fits is copied here; anything else (a full buffer, a
    // long piece, a count past INT_MAX) takes the long way.
    void put(const char *p, size_t n)
    {
        if (n > static_cast<size_t>(stop - pos))
            return putLong(p, n);
        char *d = pos;
        pos += n;
        if (n > 16)
            memcpy(d, p, n);
        else if (n >= 8)  // two copies that overlap in the middle
            copy<8>(d, p), copy<8>(d + n - 8, p + n - 8);
        else if (n >= 4)
            copy<4>(d, p), copy<4>(d + n - 4, p + n - 4);
        else if (n)  // 1 to 3 bytes: first, middle, last
            d[0] = p[0], d[n / 2] = p[n / 2], d[n - 1] = p[n - 1];
    }
    template <size_t N> static void copy(char *d, const char *p) { __builtin_memcpy(d, p, N); }
    void fill(char c, size_t n)
    {
        if (n > static_cast<size_t>(stop - pos))
            return fillLong(c, n);
        for (char *d = pos, *end = d + n; d < end;)
            *d++ = c;
        pos += n;
    }
    void flush()
    {
        size_t n = pos - buf;
        pos = buf;
        if (n)
            sink.write(buf, n);
        passed(n);
    }

    // n characters went to the sink: the count moves on, and pos may go up
    // to the end of buf or to INT_MAX, whichever is nearer.
    void passed(size_t n)
    {
        done += static_cast<unsigned>(n);
        unsigned room = static_cast<unsigned>(INT_MAX) - done;
        stop = buf + (room < sizeof buf ? room : sizeof buf);
    }
    bool room(size_t n)
    {
        if (error || n > static_cast<unsigned>(INT_MAX) - count()) {
            error = EOVERFLOW;
            stop = pos;  // nothing more is written
            return false;
        }
        return true;
    }
    [[gnu::noinline]] void putLong(const char *p, size_t n)
    {
        if (!room(n))
            return;
        flush();
        if (n >= sizeof buf) {
            sink.write(p, n);
            return passed(n);
        }
        memcpy(buf, p, n);
        pos = buf + n;
    }
    [[gnu::noinline]] void fillLong(char c, size_t n)
    {
        if (!room(n))
            return;
        for (;;) {
            size_t k = static_cast<size_t>(buf + sizeof buf - pos) < n ? buf + sizeof buf - pos : n;
            memset(pos, c, k);
            pos += k;
            if (!(n -= k))
                return;
            flush();
        }
    }
};

}  // namespace fmt

#endif
