#include <stdio.h>

// Closes the stream and opens name in its place. The stream that comes back
// is a new one (the pointer may differ from the one given): use the result.
// A null name, which would change only the mode, is refused after the close.
extern "C" FILE *freopen(const char *name, const char *mode, FILE *f)
{
    fclose(f);
    return name ? fopen(name, mode) : nullptr;
}
