// The scanf family on a stream: the one scanner core, fed a byte at a time
// through fgetc. The byte it looks at and does not take goes back with
// ungetc, C's one character of pushback.
#include <stdio.h>
#include "scan/scan.h"

namespace {

struct StreamInput : scan::Input {
    FILE *f;
    unsigned char byte;
};

bool refillStream(scan::Input &in)
{
    StreamInput &s = static_cast<StreamInput &>(in);
    int c = fgetc(s.f);
    if (c == EOF)
        return false;
    s.byte = static_cast<unsigned char>(c);
    s.pos = &s.byte;
    s.lim = &s.byte + 1;
    return true;
}

}  // namespace

extern "C" {

int vfscanf(FILE *f, const char *format, va_list args)
{
    StreamInput in{};
    in.refill = refillStream;
    in.width = scan::unlimited;
    in.f = f;
    int n = scan::formatted(in, format, args);
    if (in.pos != in.lim)
        ungetc(*in.pos, f);
    return n;
}

int fscanf(FILE *f, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfscanf(f, format, args);
    va_end(args);
    return n;
}

int vscanf(const char *format, va_list args) { return vfscanf(stdin, format, args); }

int scanf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vscanf(format, args);
    va_end(args);
    return n;
}

}
