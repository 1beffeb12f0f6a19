/*
 * Hands out the address of one error value that all callers share.
 */
#include <errno.h>

namespace {
int errorValue;
}

extern "C" int *_errno(void) { return &errorValue; }
