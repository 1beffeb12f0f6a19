#include <stdlib.h>

// Guests have no environment.
extern "C" char *getenv(const char *) { return nullptr; }
