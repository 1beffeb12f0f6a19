#include <string.h>
#include "str.h"

// Stops at c or the terminator; c == 0 finds the terminator.
extern "C" char *strchr(const char *s, int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    const unsigned char *p = str::scan(reinterpret_cast<const unsigned char *>(s), str::endOr(b));
    return *p == b ? const_cast<char *>(reinterpret_cast<const char *>(p)) : nullptr;
}
