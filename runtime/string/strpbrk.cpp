/*
 * strcspn stops at an accepted byte or at the terminator, which gives null.
 */
#include <string.h>

extern "C" char *strpbrk(const char *s, const char *accept)
{
    s += strcspn(s, accept);
    return *s ? const_cast<char *>(s) : nullptr;
}
