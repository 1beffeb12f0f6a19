#include <time.h>

// The difference of two 32-bit times is exact in 64 bits, and so in a double.
extern "C" double difftime(time_t end, time_t start)
{
    return static_cast<double>(static_cast<long long>(end) - start);
}
