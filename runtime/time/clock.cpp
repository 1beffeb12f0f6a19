#include <time.h>

// Processor time is not available.
extern "C" clock_t clock(void) { return -1; }
