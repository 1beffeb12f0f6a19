#include "internal/stream.h"

// Standard input, chosen by identity, gets console line input (unless the
// front end has turned it off). Any other
// stream reads a line of at most n - 1 characters, newline included; a read
// error during the call gives a null pointer, as does end of file before any
// character.
extern "C" char *fgets(char *s, int n, FILE *f)
{
    if (f == stdin && stream::lineInputOnStdin)
        return stream::lineInput(s, n);
    if (n <= 0)
        return nullptr;
    unsigned before = f->flags;
    size_t k = stream::read(f, reinterpret_cast<unsigned char *>(s), n - 1, true);
    if (n > 1 && (k == 0 || (f->flags & ~before & stream::failed)))
        return nullptr;
    s[k] = 0;
    return s;
}
