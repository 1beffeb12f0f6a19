// Exact decimal to binary conversion. The significand D and the exponent e
// of D * 10^e become a quotient of big integers N / M (with the powers of two
// of 10^e kept aside), and long division yields the binary digits one by one:
// exact for any number of digits, with no table of powers and no memory
// beyond two bounded big numbers.
#include "scan/scan.h"

namespace scan {

namespace {
constexpr uint32_t pow5[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625,
                             48828125, 244140625, 1220703125};
}  // namespace

void Decimal::Big::mulAdd(uint32_t factor, uint32_t addend)
{
    uint64_t carry = addend;
    for (int i = 0; i < n; i++) {
        uint64_t t = static_cast<uint64_t>(w[i]) * factor + carry;
        w[i] = static_cast<uint32_t>(t);
        carry = t >> 32;
    }
    if (carry)
        w[n++] = static_cast<uint32_t>(carry);
}

void Decimal::Big::mulPow5(long long k)
{
    for (; k >= 13; k -= 13)
        mulAdd(pow5[13], 0);
    if (k)
        mulAdd(pow5[k], 0);
}

void Decimal::Big::shiftLeft(int bits)
{
    if (!n || !bits)
        return;
    int q = bits / 32, r = bits % 32;
    if (r) {
        uint32_t top = w[n - 1] >> (32 - r);
        for (int i = n - 1; i > 0; i--)
            w[i + q] = w[i] << r | w[i - 1] >> (32 - r);
        w[q] = w[0] << r;
        n += q;
        if (top)
            w[n++] = top;
    } else {
        for (int i = n - 1; i >= 0; i--)
            w[i + q] = w[i];
        n += q;
    }
    for (int i = 0; i < q; i++)
        w[i] = 0;
}

void Decimal::Big::sub(const Big &b)
{
    uint64_t borrow = 0;
    for (int i = 0; i < n; i++) {
        uint64_t t = static_cast<uint64_t>(w[i]) - (i < b.n ? b.w[i] : 0) - borrow;
        w[i] = static_cast<uint32_t>(t);
        borrow = t >> 63;
    }
    while (n && !w[n - 1])
        n--;
}

int Decimal::Big::compare(const Big &b) const
{
    if (n != b.n)
        return n < b.n ? -1 : 1;
    for (int i = n - 1; i >= 0; i--)
        if (w[i] != b.w[i])
            return w[i] < b.w[i] ? -1 : 1;
    return 0;
}

int Decimal::Big::bitLength() const { return n ? 32 * n - __builtin_clz(w[n - 1]) : 0; }

void Decimal::push(int d)
{
    chunk = chunk * 10 + d;
    kept++;
    if (++chunkDigits == digits32)
        flush();
}

void Decimal::flush()
{
    n.mulAdd(static_cast<uint32_t>(powersOfTen.of[chunkDigits]), chunk);
    chunk = 0;
    chunkDigits = 0;
}

void Decimal::digit(int d, bool fraction)
{
    if (!seen && !d) {  // a leading zero
        point -= fraction;
        return;
    }
    point += !fraction;
    if (++seen > format.maxDigits) {
        dropped |= d != 0;
        return;
    }
    if (!d) {
        zeros++;
        return;
    }
    for (; zeros; zeros--)
        push(0);
    push(d);
}

// D * 10^e in word arithmetic: the product when it fits a word; for e from
// -digits32 to -1, the quotient by 10^-e as a word, then words of
// fraction until the format's bits and the one after them are there (three
// at most: D / 10^9 is above 2^-30 for D >= 1), and the remainder for the
// sticky bit. Both give the bits the long division gives.
bool convertWord(uint64_t d, long long e, Bits &out, long long &e2)
{
    if (e >= 0) {
        uint64_t v;
        if (e > maxWordDigits || __builtin_mul_overflow(d, powersOfTen.of[e], &v))
            return false;
        out.pushWord(v, 64);
        e2 = 63 - __builtin_clzll(v);
        return true;
    }
    if (-e > digits32)
        return false;
    uint32_t divisor = static_cast<uint32_t>(powersOfTen.of[-e]);
    uint64_t q = d / divisor, r = d - q * divisor;
    out.pushWord(q, 64);
    e2 = q ? 63 - __builtin_clzll(q) : 0;
    for (int i = 0; i < 3 && out.count <= out.precision; i++) {
        uint64_t f = (r << 32) / divisor;
        r = (r << 32) - f * divisor;
        if (!i && !q)
            e2 = -1 - __builtin_clz(static_cast<uint32_t>(f));
        out.pushWord(f, 32);
    }
    out.sticky |= r != 0;
    return true;
}

long long Decimal::convert(long long exp10, Bits &out)
{
    if (!kept)
        return 0;
    if (dropped) {
        while (kept < format.maxDigits)
            push(0);
        push(1);
    }
    flush();

    // The value lies in [10^(p-1), 10^p): settle far-out ones at once, which
    // also bounds the big numbers below.
    long long p = point + exp10;
    if (p - 1 >= format.overExp) {
        out.push(1);
        return format.maxExp + 1;
    }
    if (p <= format.zeroExp) {
        out.push(1);
        return format.minExp - format.bits - 2;
    }

    // D of at most maxWordDigits digits, flushed into n, fills two words at most.
    long long e = p - kept, e2;
    if (kept <= maxWordDigits) {
        uint64_t d = n.n > 1 ? static_cast<uint64_t>(n.w[1]) << 32 | n.w[0] : n.w[0];
        if (convertWord(d, e, out, e2))
            return e2;
    }

    // D * 10^e = (N / M) * 2^e, with N = D * 5^e or M = 5^-e.
    Big m;
    m.mulAdd(1, 1);
    if (e >= 0)
        n.mulPow5(e);
    else
        m.mulPow5(-e);

    // Scale to M <= N < 2M; the quotient's leading bit is then worth 2^shift.
    int shift = n.bitLength() - m.bitLength();
    if (shift > 0)
        m.shiftLeft(shift);
    else
        n.shiftLeft(-shift);
    if (n.compare(m) < 0) {
        n.shiftLeft(1);
        shift--;
    }
    for (int i = 0; i <= format.bits; i++) {
        bool bit = n.compare(m) >= 0;
        if (bit)
            n.sub(m);
        out.push(bit);
        n.shiftLeft(1);
    }
    out.sticky |= n.n != 0;
    return e + shift;
}

}  // namespace scan
