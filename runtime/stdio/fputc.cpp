#include "stream.h"

extern "C" int fputc(int c, FILE *f)
{
    unsigned char b = static_cast<unsigned char>(c);
    return stream::write(f, &b, 1) ? b : EOF;
}
