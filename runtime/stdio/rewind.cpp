#include "internal/stream.h"

extern "C" void rewind(FILE *f)
{
    fseek(f, 0, SEEK_SET);
    f->flags &= ~stream::failed;
}
