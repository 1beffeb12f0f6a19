#include <stdio.h>

// A file under a fresh temporary name, removed at once: its data live
// until it is closed, and nothing is left behind, not even after a crash.
extern "C" FILE *tmpfile(void)
{
    for (int tries = 0; tries < TMP_MAX; tries++) {
        char name[L_tmpnam];
        tmpnam(name);
        if (FILE *f = fopen(name, "wb+x")) {
            remove(name);
            return f;
        }
    }
    return nullptr;
}
