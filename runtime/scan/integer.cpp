// The integer lexer of strtol and scanf, and the C rules for fitting its
// result into a type.
#include <errno.h>
#include "scan/scan.h"

namespace scan {

bool integer(Input &in, int base, Integer &n, unsigned long &end)
{
    n = {0, false, false};
    int c = peek(in);
    if (c == '+' || c == '-') {
        n.negative = c == '-';
        skip(in);
    }
    bool found = false;
    if ((base == 0 || base == 16) && peek(in) == '0') {
        skip(in);
        found = true;
        end = in.count;
        if ((peek(in) | 0x20) == 'x') {
            // "0x" is a number only with a hex digit after it; else it is 0
            // followed by the x.
            skip(in);
            if (digitValue(peek(in)) >= 16)
                return true;
            base = 16;
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0)
        base = 10;
    for (int d; (d = digitValue(peek(in))) < base;) {
        skip(in);
        unsigned long long v;
        if (__builtin_mul_overflow(n.magnitude, base, &v) || __builtin_add_overflow(v, d, &v)) {
            n.overflow = true;
            v = ~0ull;
        }
        n.magnitude = v;
        found = true;
        end = in.count;
    }
    return found;
}

long long toSigned(const Integer &n, long long min, long long max)
{
    unsigned long long limit = n.negative ? 0 - static_cast<unsigned long long>(min)
                                          : static_cast<unsigned long long>(max);
    if (n.overflow || n.magnitude > limit) {
        errno = ERANGE;
        return n.negative ? min : max;
    }
    return static_cast<long long>(n.negative ? 0 - n.magnitude : n.magnitude);
}

unsigned long long toUnsigned(const Integer &n, unsigned long long max)
{
    if (n.overflow || n.magnitude > max) {
        errno = ERANGE;
        return max;
    }
    return (n.negative ? 0 - n.magnitude : n.magnitude) & max;
}

}  // namespace scan
