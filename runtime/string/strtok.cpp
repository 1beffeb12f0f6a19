#include <string.h>

namespace {
char *rest;  // where the next call without a string goes on
}

extern "C" char *strtok(char *s, const char *separators)
{
    if (!s && !(s = rest))
        return nullptr;
    s += strspn(s, separators);
    if (!*s) {
        rest = nullptr;
        return nullptr;
    }
    char *end = s + strcspn(s, separators);
    rest = *end ? end + 1 : nullptr;
    *end = 0;
    return s;
}
