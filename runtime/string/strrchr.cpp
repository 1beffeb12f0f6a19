#include <string.h>

// Searches backwards from the terminator, so c == 0 finds the terminator.
extern "C" char *strrchr(const char *s, int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    for (size_t n = strlen(s) + 1; n--;)
        if (static_cast<unsigned char>(s[n]) == b)
            return const_cast<char *>(s + n);
    return nullptr;
}
