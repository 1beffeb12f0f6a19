#include "internal/stream.h"

extern "C" size_t fread(void *ptr, size_t size, size_t count, FILE *f)
{
    size_t total;
    if (__builtin_mul_overflow(size, count, &total) || total == 0)
        return 0;
    return stream::read(f, static_cast<unsigned char *>(ptr), total, false) / size;
}
