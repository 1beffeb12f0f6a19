// Formatting onto a stream: the formatter hands over its text in pieces of
// a few hundred bytes, each one fwrite.
#include <stdio.h>
#include "fmt/format.h"

namespace {

struct StreamSink {
    FILE *stream;
    bool failed;

    void write(const char *p, size_t n)
    {
        if (!failed && fwrite(p, 1, n, stream) != n)
            failed = true;
    }
};

}  // namespace

extern "C" int vfprintf(FILE *stream, const char *format, va_list ap)
{
    StreamSink sink{stream, false};
    int r = fmt::format(sink, format, ap);
    return sink.failed ? -1 : r;
}
