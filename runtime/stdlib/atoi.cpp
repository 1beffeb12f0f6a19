#include <stdlib.h>

extern "C" {

int atoi(const char *s) { return static_cast<int>(strtol(s, nullptr, 10)); }

long atol(const char *s) { return strtol(s, nullptr, 10); }

}
