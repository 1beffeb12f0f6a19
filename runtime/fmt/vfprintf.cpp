// Formatting onto a stream: the text gathers in a small buffer that goes to
// fwrite whenever it fills and at the end; long pieces go to fwrite directly.
#include <stdio.h>
#include <string.h>
#include "format.h"

namespace {

struct StreamSink {
    FILE *stream;
    bool failed = false;
    size_t used = 0;
    char buf[512];

    explicit StreamSink(FILE *f) : stream(f) {}

    void send(const char *p, size_t n)
    {
        if (!failed && n && fwrite(p, 1, n, stream) != n)
            failed = true;
    }
    void flush()
    {
        send(buf, used);
        used = 0;
    }
    void write(const char *p, size_t n)
    {
        if (n > sizeof buf - used) {
            flush();
            if (n >= sizeof buf)
                return send(p, n);
        }
        memcpy(buf + used, p, n);
        used += n;
    }
    void fill(char c, size_t n)
    {
        while (n) {
            if (used == sizeof buf)
                flush();
            size_t k = sizeof buf - used < n ? sizeof buf - used : n;
            memset(buf + used, c, k);
            used += k;
            n -= k;
        }
    }
};

}  // namespace

extern "C" int vfprintf(FILE *stream, const char *format, va_list ap)
{
    StreamSink sink(stream);
    int r = fmt::format(sink, format, ap);
    sink.flush();
    return sink.failed ? -1 : r;
}
