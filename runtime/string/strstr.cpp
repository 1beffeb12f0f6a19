// Two-way string matching (Crochemore and Perrin): linear time, constant
// space, at most about 2n byte comparisons whatever the inputs.
//
// The needle x is cut at a critical factorisation x = u v. Each window is
// compared left to right over v, then right to left over u. A mismatch in v
// shifts past the mismatched position; a mismatch in u (or a match) shifts by
// the period. When the whole needle is periodic, the part of the window that
// the shift keeps is remembered and not compared again.
//
// The haystack's length is found lazily, a little ahead of the window, so a
// match near the start of a long haystack does not scan all of it.
#include <stddef.h>
#include <string.h>
#include "internal/str.h"

namespace {

typedef const unsigned char *Bytes;

constexpr ptrdiff_t lookahead = 256;

// The start of the maximal suffix of x[0, m) under the byte order (or its
// reverse), as the index just before it (-1 for all of x), and its period.
ptrdiff_t maximalSuffix(Bytes x, ptrdiff_t m, bool reverse, ptrdiff_t *period)
{
    ptrdiff_t ms = -1, j = 0, k = 1, p = 1;
    while (j + k < m) {
        unsigned char a = x[j + k], b = x[ms + k];
        if (a == b) {
            if (k == p) {
                j += p;
                k = 1;
            } else {
                k++;
            }
        } else if ((a < b) != reverse) {
            j += k;
            k = 1;
            p = j - ms;
        } else {
            ms = j;
            j = ms + 1;
            k = p = 1;
        }
    }
    *period = p;
    return ms;
}

}  // namespace

extern "C" char *strstr(const char *haystack, const char *needle)
{
    Bytes y = reinterpret_cast<Bytes>(haystack), x = reinterpret_cast<Bytes>(needle);
    if (!x[0])
        return const_cast<char *>(haystack);
    if (!x[1])
        return strchr(haystack, x[0]);

    ptrdiff_t m = strlen(needle), p, q;
    ptrdiff_t i = maximalSuffix(x, m, false, &p);
    ptrdiff_t j = maximalSuffix(x, m, true, &q);
    ptrdiff_t cut = i > j ? i : j;  // u = x[0, cut], v = x[cut + 1, m)
    ptrdiff_t period = i > j ? p : q;
    bool periodic = memcmp(x, x + period, cut + 1) == 0;
    if (!periodic)
        period = (cut + 1 > m - cut - 1 ? cut + 1 : m - cut - 1) + 1;

    ptrdiff_t known = 0;    // y[0, known) holds no terminator
    ptrdiff_t memory = -1;  // x[0, memory] is known to match the window
    for (ptrdiff_t pos = 0;;) {
        if (pos + m > known) {
            known += str::length(haystack + known, pos + m - known + lookahead);
            if (pos + m > known)
                return nullptr;
        }
        ptrdiff_t k = (cut > memory ? cut : memory) + 1;
        while (k < m && x[k] == y[pos + k])
            k++;
        if (k < m) {
            pos += k - cut;
            memory = -1;
            continue;
        }
        for (k = cut; k > memory && x[k] == y[pos + k]; k--) {
        }
        if (k <= memory)
            return const_cast<char *>(haystack + pos);
        pos += period;
        if (periodic)
            memory = m - period - 1;
    }
}
