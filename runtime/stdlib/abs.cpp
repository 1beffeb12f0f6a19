#include <stdlib.h>

namespace {

// Negates through the unsigned type, so the most negative value comes back
// unchanged instead of overflowing.
template <typename T, typename U> T magnitude(T n)
{
    return n < 0 ? static_cast<T>(U(0) - static_cast<U>(n)) : n;
}

}  // namespace

extern "C" {
int abs(int n) { return magnitude<int, unsigned>(n); }
long labs(long n) { return magnitude<long, unsigned long>(n); }
long long llabs(long long n) { return magnitude<long long, unsigned long long>(n); }
}
