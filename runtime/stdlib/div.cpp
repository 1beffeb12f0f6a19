/*
 * Pairs a quotient truncated toward zero with its remainder: div(-7, 2) gives -3 and -1.
 */
#include <stdlib.h>

namespace {

// The braces fill R in order, so R must declare the quotient first.
template <typename R, typename T> R divide(T num, T den) { return {num / den, num % den}; }

}  // namespace

extern "C" {
div_t div(int num, int den) { return divide<div_t>(num, den); }
ldiv_t ldiv(long num, long den) { return divide<ldiv_t>(num, den); }
lldiv_t lldiv(long long num, long long den) { return divide<lldiv_t>(num, den); }
}
