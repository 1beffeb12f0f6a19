/*
 * Reports the failed assertion on stderr, then ends through abort, which raises SIGABRT first.
 */
#include <assert.h>
#include <stdio.h>
#include <stdlib.h>

namespace {
constexpr char failed[] = "assertion failed for statement %s in file %s on line %d\n";
}

extern "C" void _assert(const char *expression, const char *file, int line)
{
    fprintf(stderr, failed, expression, file, line);
    abort();
}
