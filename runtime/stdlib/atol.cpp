/*
 * Base 10 is fixed, so "010" reads as 10, not octal 8.
 */
#include <stdlib.h>

extern "C" {
long atol(const char *s) { return strtol(s, nullptr, 10); }
long long atoll(const char *s) { return strtoll(s, nullptr, 10); }
}
