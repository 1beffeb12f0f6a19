#include "stream.h"

extern "C" int fgetc(FILE *f)
{
    unsigned char c;
    return stream::read(f, &c, 1, false) ? c : EOF;
}
