#include <stdlib.h>

// There is no command processor: system(NULL) says so with 0, and a
// command is not run.
extern "C" int system(const char *command) { return command ? -1 : 0; }
