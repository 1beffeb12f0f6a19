// Exact binary-to-decimal conversion for printing floating point. The value
// m * 2^e is built in base-10^9 words with 32-bit arithmetic only: an
// integer is doubled up from m, a fraction halved down from it.
#include "fmt/decimal.h"
#include "fmt/digits.h"

namespace fmt {
namespace {

constexpr uint32_t billion = 1000000000;
constexpr uint32_t pow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

constexpr int floorDiv(int n, int d) { return n >= 0 ? n / d : -((d - 1 - n) / d); }

int digitCount(uint32_t w)
{
    int n = 1;
    while (n < 9 && w >= pow10[n])
        n++;
    return n;
}

}  // namespace

void Decimal::set(uint64_t m, int e, int digits, bool fixed)
{
    inexact = false;
    if (!m) {
        a = z = point = 1;
        return;
    }
    int t = __builtin_ctzll(m);
    m >>= t;
    e += t;
    if (e >= 0) {
        // An integer: m in the last words, doubled 29 bits at a time (a
        // word times 2^29 plus a carry stays below 10^9 * 2^32).
        a = z = point = size;
        for (uint32_t r; m; w[--a] = r)
            m = div1e9(m, r);
        while (e > 0) {
            int sh = e < 29 ? e : 29;
            e -= sh;
            uint32_t carry = 0;
            for (int i = z; i-- > a;)
                carry = divSmall((static_cast<uint64_t>(w[i]) << sh) + carry, w[i]);
            if (carry)
                w[--a] = carry;
            while (!w[z - 1])
                z--;
        }
        return;
    }

    // A fraction: m in words 1 to 3, then halved up to 9 bits at a time;
    // the remainder moves down into the next word exactly, as 10^9 / 2^sh
    // is whole. Words past `end` are not needed for the digits asked for.
    int end;
    if (fixed) {
        end = 4 + digits / 9 + 2;
    } else {
        // The leading digit's position is at least xlo (m * 2^e >= 2^(bits-1),
        // and 78913 / 2^18 is just below log10(2)).
        int bits = 64 - __builtin_clzll(m) + e;
        int xlo = floorDiv((bits - 1) * 78913, 1 << 18) - 1;
        end = 3 - floorDiv(xlo, 9) + (digits + 1) / 9 + 3;
    }
    if (end > size)
        end = size;
    a = 1;
    z = point = 4;
    for (int i = z; i-- > a;)
        m = div1e9(m, w[i]);
    while (!w[a])
        a++;
    while (e < 0 && a < z) {
        int sh = -e < 9 ? -e : 9;
        e += sh;
        uint32_t carry = 0, mask = (1u << sh) - 1, unit = billion >> sh;
        for (int i = a; i < z; i++) {
            uint32_t x = w[i];
            w[i] = (x >> sh) + carry;
            carry = unit * (x & mask);
        }
        if (!w[a])
            a++;
        if (carry && z < end)
            w[z++] = carry;
        else if (carry)
            inexact = true;
    }
    while (z > a && !w[z - 1])
        z--;
}

void Decimal::round(int pos)
{
    int q = floorDiv(pos, 9), i = point - 1 - q;
    if (a == z || i >= z)
        return;
    int k = pos - 9 * q;
    while (a > i)
        w[--a] = 0;
    // Compare what goes with half a unit: first the part r of it in a word,
    // then anything further down breaks a tie.
    uint32_t unit = pow10[k], kept = w[i];
    while (k--)
        kept /= 10;  // by a constant: a multiplication, where w[i] / unit would call a library divide
    uint32_t r = w[i] - kept * unit, half = unit / 2;
    int next = i + 1;
    if (unit == 1) {
        r = next < z ? w[next] : 0;
        half = billion / 2;
        next++;
    }
    bool up = r > half || (r == half && (inexact || next < z || (kept & 1)));
    w[i] = kept * unit;
    z = i + 1;
    inexact = false;
    if (up) {
        w[i] += unit;
        while (w[i] == billion) {
            w[i] = 0;
            if (--i < a)
                w[a = i] = 0;
            w[i]++;
        }
    }
    while (a < z && !w[a])
        a++;
    while (z > a && !w[z - 1])
        z--;
}

int Decimal::exponent() const { return a == z ? 0 : 9 * (point - 1 - a) + digitCount(w[a]) - 1; }

int Decimal::lowest() const
{
    if (a == z)
        return 0;
    int t = 0;
    for (uint32_t v = w[z - 1]; v % 10 == 0; v /= 10)
        t++;
    return 9 * (point - z) + t;
}

const char *Decimal::digits(int hi, unsigned &n, char *buf) const
{
    int q = floorDiv(hi, 9), i = point - 1 - q, k = hi - 9 * q;
    if (i >= z)
        return nullptr;  // zeros from here down
    if (i < a) {         // zeros down to the first held word
        unsigned run = hi - 9 * (point - a) + 1;
        if (run < n)
            n = run;
        return nullptr;
    }
    nineDigits(w[i], buf);
    if (static_cast<unsigned>(k) + 1 < n)
        n = k + 1;
    return buf + 8 - k;
}

}  // namespace fmt
