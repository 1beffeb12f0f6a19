#include <stdlib.h>

// A linear congruential generator of 32 bits; its low bits cycle fastest,
// so rand hands out bits 16 to 30.
namespace {
unsigned long state = 1;
}

extern "C" {
int rand(void)
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>(state >> 16 & RAND_MAX);
}
void srand(unsigned seed) { state = seed; }
}
