#include <string.h>
#include "internal/stream.h"

extern "C" int fputs(const char *s, FILE *f)
{
    size_t n = strlen(s);
    return stream::write(f, reinterpret_cast<const unsigned char *>(s), n) == n ? 0 : EOF;
}
