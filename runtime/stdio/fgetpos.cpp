#include <stdio.h>

// A position is the offset that ftell gives; fsetpos seeks back to it.
extern "C" {

int fgetpos(FILE *f, fpos_t *pos)
{
    long at = ftell(f);
    if (at < 0)
        return -1;
    *pos = at;
    return 0;
}

int fsetpos(FILE *f, const fpos_t *pos) { return fseek(f, *pos, SEEK_SET) == 0 ? 0 : -1; }

}
