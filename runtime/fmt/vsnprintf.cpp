// Formatting into a caller's array: everything counts, what fits is stored,
// and the text is always terminated when there is room for a byte at all.
#include <stdio.h>
#include <string.h>
#include "fmt/format.h"

namespace {

struct StringSink {
    char *s;
    size_t room;  // bytes left before the terminator's place

    void write(const char *p, size_t n)
    {
        n = n < room ? n : room;
        memcpy(s, p, n);
        s += n;
        room -= n;
    }
};

}  // namespace

extern "C" int vsnprintf(char *s, size_t n, const char *format, va_list ap)
{
    char none;
    StringSink sink{n ? s : &none, n ? n - 1 : 0};
    int r = fmt::format(sink, format, ap);
    *sink.s = 0;
    return r;
}
