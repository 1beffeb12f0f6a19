// The string and memory functions against plain byte-loop references: every
// alignment of source and destination with lengths 0 to 70 and one large
// length, overlapping moves both ways, and strings (one or both of a pair)
// that end at the last byte before an inaccessible page, where reading one
// byte too far faults.
#include <stdint.h>
#include <string.h>
#include "arch.h"
#include "sys/syscall.h"
#include "tests/runtime/check.h"

namespace {

// The largest stretch used is in testCopies: 7 + 2 * 3000 + 24 = 6031 bytes, which fits in the
// 6040 of room. Raising large keeps this true, but a wider margin or more alignments in a test
// needs a larger constant here.
constexpr size_t maxShort = 70, large = 3000, room = 8 + 2 * large + 32;
constexpr size_t lengths = maxShort + 2;  // 0 to 70, then large
// Maps a loop index to a length: 0 to 70 stand for themselves, and index 71, the last below
// lengths, gives 3000.
size_t length(size_t i) { return i <= maxShort ? i : large; }

// The references: obviously correct byte loops.
namespace ref {
// A plain loop rather than memcmp, so that a fault in the tested memcmp cannot hide a fault in
// another function.
bool same(const unsigned char *a, const unsigned char *b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return false;
    return true;
}
// The difference of the first differing bytes, the value strcmp and strncmp return.
int compare(const unsigned char *a, const unsigned char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (a[i] != b[i])
            return a[i] - b[i];
        // Reached only when both bytes are equal, so a zero here ends both strings at once. That
        // lets callers pass SIZE_MAX as n for terminated strings.
        if (!a[i])
            return 0;
    }
    return 0;
}
// Also serves as the strchr reference when n is the string length plus one, since the terminator
// then counts as a byte that can be found.
const unsigned char *find(const unsigned char *s, unsigned char c, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (s[i] == c)
            return s + i;
    return nullptr;
}
const unsigned char *findLast(const unsigned char *s, unsigned char c)
{
    const unsigned char *found = nullptr;
    for (size_t i = 0;; i++) {
        // The match is tested before the end, so searching for 0 yields the terminator itself
        // rather than null.
        if (s[i] == c)
            found = s + i;
        if (!s[i])
            return found;
    }
}
const char *search(const char *h, const char *n)
{
    for (;; h++) {
        size_t i = 0;
        // The end of the haystack stops this loop too: its zero differs from the non-zero n[i], so
        // h is never read past its terminator.
        while (n[i] && h[i] == n[i])
            i++;
        // Tested before the end of the haystack, so an empty needle matches at once, even in an
        // empty haystack.
        if (!n[i])
            return h;
        if (!*h)
            return nullptr;
    }
}
}  // namespace ref

// A fixed start makes each run draw the same bytes, so a failure repeats. It must not be zero,
// because the shifts and xors below would then yield zero for ever.
uint32_t seed = 2463534242u;
unsigned char random()
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<unsigned char>(seed);
}
void fill(unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        p[i] = random();
}
// Random bytes, none of them zero or c.
void fillWithout(unsigned char *p, size_t n, unsigned char c)
{
    // Draws again until the byte is acceptable. With c = 0 the second condition adds nothing and
    // only zeros are rejected.
    for (size_t i = 0; i < n; i++)
        do
            p[i] = random();
        while (!p[i] || p[i] == c);
}

// Counts the cases of one sweep that fail and names the first.
struct Sweep {
    const char *name;
    int bad = 0;

    // The three numbers are printed as they come, and their meaning differs from sweep to sweep:
    // usually two alignments or an alignment and a position, then a length or limit.
    void expect(bool ok, size_t a, size_t b, size_t n)
    {
        // A passing case returns before bad++ is evaluated. The first failure finds bad at 0 and
        // goes on to print; later ones only raise the count.
        if (ok || bad++)
            return;
        printf("  first failing case of %s: %lld, %lld, n = %lld\n", name, static_cast<long long>(a),
               static_cast<long long>(b), static_cast<long long>(n));
    }
    // One result is reported for the whole sweep when it leaves scope, so thousands of cases count
    // as a single check. The line passed is this one for every sweep, which leaves the name to
    // tell them apart.
    ~Sweep() { check::report(bad == 0, name, __FILE__, __LINE__); }
};

// The tests build in want the full image that dstBuf should have after a call, including the bytes
// around the target, so that a stray write shows up as a difference.
unsigned char srcBuf[room], dstBuf[room], want[room];

// Covers the 64 pairs of source and destination alignment. Comparing span bytes from the start of
// dstBuf checks the da bytes before the target and 16 bytes after it as well as the copy.
void testMemcpy()
{
    Sweep sweep{"memcpy at every alignment"};
    for (size_t sa = 0; sa < 8; sa++)
        for (size_t da = 0; da < 8; da++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i), span = da + n + 16;
                fill(srcBuf, sa + n);
                fill(dstBuf, span);
                memcpy(want, dstBuf, span);
                for (size_t k = 0; k < n; k++)
                    want[da + k] = srcBuf[sa + k];
                void *r = memcpy(dstBuf + da, srcBuf + sa, n);
                sweep.expect(r == dstBuf + da && ref::same(dstBuf, want, span), sa, da, n);
            }
}

// Moves within dstBuf by -11 to 11 bytes. Lengths above the shift's size overlap, shorter ones do
// not, and shift 0 moves a block onto itself.
void testMemmove()
{
    Sweep sweep{"memmove, overlapping and not, both ways"};
    for (int shift = -11; shift <= 11; shift++)
        for (size_t sa = 0; sa < 8; sa++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i), span = 16 + n + 16;
                // The offset of 12 leaves room for the most negative shift: d is at least dstBuf +
                // 1. At the other end, 12 + 7 + 11 + n = n + 30 stays inside the span of n + 32.
                unsigned char *s = dstBuf + 12 + sa, *d = s + shift;
                fill(dstBuf, span);
                memcpy(want, dstBuf, span);
                // The source is saved before the call, because an overlapping memmove overwrites
                // part of it.
                for (size_t k = 0; k < n; k++)
                    srcBuf[k] = s[k];
                for (size_t k = 0; k < n; k++)
                    want[d - dstBuf + k] = srcBuf[k];
                void *r = memmove(d, s, n);
                // The 100 keeps the printed shift positive, as expect takes unsigned values: a
                // shift of -11 shows as 89.
                sweep.expect(r == d && ref::same(dstBuf, want, span), sa, shift + 100, n);
            }
}

void testMemset()
{
    Sweep sweep{"memset at every alignment"};
    const int values[] = {0, 0xa5, 0x7f, 0x180, -1};  // 0x180 stores 0x80, -1 stores 0xff
    for (int c : values)
        for (size_t da = 0; da < 8; da++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i), span = da + n + 16;
                fill(dstBuf, span);
                memcpy(want, dstBuf, span);
                for (size_t k = 0; k < n; k++)
                    want[da + k] = static_cast<unsigned char>(c);
                void *r = memset(dstBuf + da, c, n);
                // The first number printed is the byte stored, so the value -1 appears as 255.
                sweep.expect(r == dstBuf + da && ref::same(dstBuf, want, span), c & 0xff, da, n);
            }
}

// Long runs, where i386 takes SSE2 blocks or, from 2, 3, 4 and 16 KiB past
// the first 64-byte boundary (up to 67 bytes into the area), the string
// instructions: lengths on both sides of each of those and of the blocks'
// ends, at offsets across a 64-byte line. The areas share one buffer, the
// destination of a copy 24 KiB past its source plus the offsets, so that
// it lies up to 63 bytes past the source within a page or just below it.
constexpr size_t longLengths[] = {64,   65,   79,   80,   127,  128,  129,   200,   2047,  2048, 2120,
                                  3071, 3072, 3144, 4095, 4096, 4168, 16383, 16384, 16456, 20001};
constexpr size_t lineOffsets[] = {0, 1, 4, 15, 16, 17, 31, 32, 48, 60, 63};
constexpr size_t longest = 20001, apart = 24 * 1024;
alignas(64) unsigned char longBuf[apart + 64 + longest + 4160 + 16], longWant[sizeof longBuf];

// longBuf against longWant over [from, from + n), the guards around the
// area written included.
bool longSame(size_t from, size_t n) { return ref::same(longBuf + from, longWant + from, n); }

// A memmove within longBuf from s to d, against what it should leave there,
// the guards around both areas included.
bool movedRight(size_t d, size_t s, size_t n)
{
    size_t from = (s < d ? s : d) - 16, span = n + 32 + (s < d ? d - s : s - d);
    fill(longBuf + from, span);
    memcpy(longWant + from, longBuf + from, span);
    for (size_t k = 0; k < n; k++)
        longWant[d + k] = longBuf[s + k];
    return memmove(longBuf + d, longBuf + s, n) == longBuf + d && longSame(from, span);
}

void testLongRuns()
{
    Sweep cpy{"memcpy of long runs"}, set{"memset of long runs"}, move{"memmove of long runs, both ways"};
    const long shifts[] = {-4097, -100, -64, -63, -16, -15, -1, 1, 15, 16, 63, 64, 100, 4097};
    const size_t sourceOffsets[] = {0, 5};
    for (size_t n : longLengths)
        for (size_t da : lineOffsets) {
            for (size_t sa : sourceOffsets) {
                size_t from = apart + da - 16, span = n + 32;
                fill(longBuf, sa + n);
                fill(longBuf + from, span);
                memcpy(longWant + from, longBuf + from, span);
                for (size_t k = 0; k < n; k++)
                    longWant[apart + da + k] = longBuf[sa + k];
                void *r = memcpy(longBuf + apart + da, longBuf + sa, n);
                cpy.expect(r == longBuf + apart + da && longSame(from, span), sa, da, n);
            }

            fill(longBuf, da + n + 16);
            memcpy(longWant, longBuf, da + n + 16);
            for (size_t k = 0; k < n; k++)
                longWant[da + k] = 0xa5;
            set.expect(memset(longBuf + da, 0xa5, n) == longBuf + da && longSame(0, da + n + 16), 0xa5, da, n);

            for (long shift : shifts) {
                size_t s = 4160 + da;
                move.expect(movedRight(s + shift, s, n), da, shift + 10000, n);
            }
        }
}

// Moves by 1 to 64 bytes either way, so that the areas overlap within one
// 64-byte block, from each source offset in 8 bytes (the destination then
// meets every offset in a 64-byte line and every word alignment pair), at
// lengths on both sides of one, two and three blocks.
void testNearMoves()
{
    Sweep sweep{"memmove by 1 to 64 bytes, both ways"};
    const size_t runs[] = {16, 63, 64, 65, 127, 128, 129, 191, 192, 193, 1000};
    for (long shift = -64; shift <= 64; shift++)
        for (size_t sa = 0; sa < 8; sa++)
            for (size_t n : runs)
                if (shift)
                    sweep.expect(movedRight(128 + sa + shift, 128 + sa, n), sa, shift + 100, n);
}

void testMemcmp()
{
    Sweep sweep{"memcmp at every alignment, bytes unsigned"};
    for (size_t sa = 0; sa < 8; sa++)
        for (size_t da = 0; da < 8; da++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i);
                unsigned char *a = srcBuf + sa, *b = dstBuf + da;
                // One byte more than n is filled so that a[n] is defined for the mismatch set up
                // below.
                fill(a, n + 1);
                memcpy(b, a, n);
                b[n] = static_cast<unsigned char>(a[n] + 1);  // beyond n: must not count
                sweep.expect(memcmp(a, b, n) == 0, sa, da, n);
                // One byte differs, at the start, the middle or the end,
                // with 0x80 against 0x7f.
                const size_t at[] = {0, n / 2, n - 1};
                // For n = 0 the last entry wraps to the largest size_t, and the k >= n test below
                // drops it along with the others.
                for (size_t k : at) {
                    if (k >= n)
                        continue;
                    unsigned char keep = b[k];
                    // As unsigned bytes 0x80 is the larger, but as signed ones it would be -128
                    // against 127, so a signed comparison gets both signs wrong.
                    a[k] = 0x80;
                    b[k] = 0x7f;
                    sweep.expect(memcmp(a, b, n) > 0 && memcmp(b, a, n) < 0, sa, da, n);
                    // The two buffers were equal at k before the change, so the one saved byte
                    // restores both.
                    a[k] = b[k] = keep;
                }
            }
}

void testMemchr()
{
    Sweep sweep{"memchr at every alignment"};
    // 1 as well: in a word, the byte after a zero byte that is 1 looks zero too.
    const int targets[] = {0, 1, 'a', 0x80, 0xff, -1, 0x100 + 'a'};
    for (int c : targets)
        for (size_t sa = 0; sa < 8; sa++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i);
                unsigned char *s = srcBuf + sa, b = static_cast<unsigned char>(c);
                fillWithout(s, n + 8, b);
                sweep.expect(memchr(s, c, n) == nullptr, sa, room, n);
                // At the start, the middle, the end, and just past n.
                const size_t at[] = {0, n / 2, n - 1, n};
                for (size_t k : at) {
                    if (k > n)
                        continue;
                    unsigned char keep = s[k];
                    s[k] = b;
                    sweep.expect(memchr(s, c, n) == ref::find(s, b, n), sa, k, n);
                    s[k] = keep;
                }
            }
}

// Strings: a random text of n non-zero bytes (half of them >= 128) at each
// alignment, with more non-zero bytes after its terminator.
unsigned char *makeString(unsigned char *buf, size_t align, size_t n, unsigned char avoid = 0)
{
    unsigned char *s = buf + align;
    // The fill covers n + 12 bytes and the terminator replaces one of them, leaving 11 non-zero
    // bytes behind it. A function that runs past the end therefore meets plausible text rather
    // than another zero.
    fillWithout(s, n + 12, avoid);
    s[n] = 0;
    return s;
}

void testStrlen()
{
    Sweep sweep{"strlen at every alignment"};
    for (size_t sa = 0; sa < 8; sa++)
        for (size_t i = 0; i < lengths; i++) {
            size_t n = length(i);
            char *s = reinterpret_cast<char *>(makeString(srcBuf, sa, n));
            sweep.expect(strlen(s) == n, sa, 0, n);
        }
}

void testStrchr()
{
    Sweep chr{"strchr at every alignment"}, rchr{"strrchr at every alignment"};
    // 1 as well: in a word, the byte after a zero byte that is 1 looks zero too.
    const int targets[] = {0, 1, 'a', 0x80, 0xff, -1, 0x100 + 'a'};
    for (int c : targets)
        for (size_t sa = 0; sa < 8; sa++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i);
                unsigned char b = static_cast<unsigned char>(c);
                unsigned char *s = makeString(srcBuf, sa, n, b);
                memset(s + n + 1, b, 4);  // the rest of the terminator's word and past it: never found
                char *t = reinterpret_cast<char *>(s);
                chr.expect(strchr(t, c) == (b ? nullptr : t + n), sa, room, n);
                rchr.expect(strrchr(t, c) == (b ? nullptr : t + n), sa, room, n);
                if (!b)
                    continue;
                const size_t at[] = {0, n / 2, n - 1};
                for (size_t k : at) {
                    if (k >= n)
                        continue;
                    s[k] = b;
                    if (k + 2 < n)
                        s[k + 2] = b;  // a second one for strrchr
                    chr.expect(strchr(t, c) == reinterpret_cast<const char *>(ref::find(s, b, n + 1)), sa, k, n);
                    rchr.expect(strrchr(t, c) == reinterpret_cast<const char *>(ref::findLast(s, b)), sa, k, n);
                }
            }
}

void testStrcmp()
{
    Sweep cmp{"strcmp at every alignment"}, ncmp{"strncmp at every alignment"};
    for (size_t sa = 0; sa < 8; sa++)
        for (size_t da = 0; da < 8; da++)
            for (size_t i = 0; i < lengths; i++) {
                size_t n = length(i);
                unsigned char *a = makeString(srcBuf, sa, n), *b = dstBuf + da;
                memcpy(b, a, n + 1);
                b[n + 1] = static_cast<unsigned char>(a[n + 1] + 1);  // after the terminator
                char *x = reinterpret_cast<char *>(a), *y = reinterpret_cast<char *>(b);
                cmp.expect(strcmp(x, y) == 0, sa, da, n);
                // The limit reaches past the terminator, where the bytes differ, so strncmp has to
                // stop at the terminator and not at the limit.
                ncmp.expect(strncmp(x, y, n + 5) == 0, sa, da, n);
                // A difference of 0x80 against 0x7f, or a shorter string.
                const size_t at[] = {0, n / 2, n - 1};
                for (size_t k : at) {
                    if (k >= n)
                        continue;
                    unsigned char keep = b[k];
                    const unsigned char others[] = {0x7f, 0};
                    for (unsigned char other : others) {
                        a[k] = 0x80;
                        b[k] = other;
                        // The exact difference is required, not just its sign: 1 against 0x7f and
                        // 128 against the terminator, negated when the arguments are swapped.
                        cmp.expect(strcmp(x, y) == 0x80 - other && strcmp(y, x) == other - 0x80, sa, da, n);
                        // With limit k the difference lies just outside and the result is 0; with
                        // k + 1 it is the last byte compared.
                        const size_t limits[] = {k, k + 1, n + 5};
                        for (size_t limit : limits)
                            ncmp.expect(strncmp(x, y, limit) == ref::compare(a, b, limit) &&
                                            strncmp(y, x, limit) == ref::compare(b, a, limit),
                                        sa, da, limit);
                    }
                    a[k] = b[k] = keep;
                }
            }
}

void testCopies()
{
    Sweep cpy{"strcpy at every alignment"}, cat{"strcat at every alignment"};
    Sweep ncpy{"strncpy pads with zeros to n"}, ncat{"strncat appends at most n"};
    for (size_t sa = 0; sa < 8; sa++)
        for (size_t da = 0; da < 8; da++)
            for (size_t i = 0; i < lengths; i++) {
                // The span leaves 24 bytes beyond twice the length, enough for the 3-byte prefix,
                // the padding up to n + 9 and a margin that must stay unchanged.
                size_t n = length(i), span = da + 2 * n + 24;
                char *s = reinterpret_cast<char *>(makeString(srcBuf, sa, n));
                char *d = reinterpret_cast<char *>(dstBuf + da);

                fill(dstBuf, span);
                memcpy(want, dstBuf, span);
                memcpy(want + da, s, n + 1);
                cpy.expect(strcpy(d, s) == d && ref::same(dstBuf, want, span), sa, da, n);

                // Appending to a prefix of 3 bytes.
                fill(dstBuf, span);
                dstBuf[da] = 'x', dstBuf[da + 1] = 'y', dstBuf[da + 2] = 'z', dstBuf[da + 3] = 0;
                memcpy(want, dstBuf, span);
                memcpy(want + da + 3, s, n + 1);
                cat.expect(strcat(d, s) == d && ref::same(dstBuf, want, span), sa, da, n);

                // Limits below, at and above the source length.
                const size_t limits[] = {n / 2, n, n + 1, n + 9};
                for (size_t limit : limits) {
                    fill(dstBuf, span);
                    memcpy(want, dstBuf, span);
                    for (size_t k = 0; k < limit; k++)
                        want[da + k] = k < n ? s[k] : 0;
                    ncpy.expect(strncpy(d, s, limit) == d && ref::same(dstBuf, want, span), sa, da, limit);

                    fill(dstBuf, span);
                    dstBuf[da] = 'q', dstBuf[da + 1] = 0;
                    memcpy(want, dstBuf, span);
                    size_t k = limit < n ? limit : n;
                    memcpy(want + da + 1, s, k);
                    // strncat writes a terminator even when the limit cuts the source short, so up
                    // to limit + 1 bytes change.
                    want[da + 1 + k] = 0;
                    ncat.expect(strncat(d, s, limit) == d && ref::same(dstBuf, want, span), sa, da, limit);
                }
            }
}

void testStrstr()
{
    struct Case {
        const char *haystack, *needle;
        int at;  // -1: not found
    };
    const Case cases[] = {
        {"", "", 0},
        {"abc", "", 0},
        {"", "a", -1},
        {"abc", "c", 2},
        {"abc", "abcd", -1},
        {"aaaaaaab", "aab", 5},
        {"abababac", "ababac", 2},
        {"abcabcabdabcabcabd", "abcabd", 3},
        {"xxabxxabcabxx", "abcab", 6},
        {"zzzaaaz", "aaa", 3},
        {"\x80\xff\x80\xff\x7f", "\xff\x7f", 3},
        {"needle in a haystack", "hay", 12},
        {"a needle", "needle", 2},
        {"ba", "ab", -1},
        {"GCAGAGAG", "GAGAG", 3},
    };
    for (const Case &c : cases) {
        const char *r = strstr(c.haystack, c.needle);
        // A null result becomes -1 before any subtraction, to match the table's mark for not
        // found.
        CHECK_EQ(r ? r - c.haystack : -1, c.at);
    }

    // Random texts over small alphabets, where near matches abound.
    Sweep sweep{"strstr against a naive search"};
    char h[48], n[12];
    for (int round = 0; round < 6000; round++) {
        unsigned letters = 2 + round % 3;
        // The haystack has 0 to 40 letters and the needle 0 to 9, so both fit their arrays with a
        // terminator, and the needle is sometimes empty or the longer one.
        size_t hn = random() % 41, nn = random() % 10;
        for (size_t k = 0; k < hn; k++)
            h[k] = static_cast<char>('a' + random() % letters);
        for (size_t k = 0; k < nn; k++)
            n[k] = static_cast<char>('a' + random() % letters);
        h[hn] = n[nn] = 0;
        // The length test keeps the modulus at 1 or more and the copy before the terminator: with
        // hn = 10 and nn = 3 the needle lands at 0 to 7.
        if (round % 4 == 0 && nn <= hn)  // plant the needle
            memcpy(h + random() % (hn - nn + 1), n, nn);
        sweep.expect(strstr(h, n) == ref::search(h, n), round, hn, nn);
    }

    // The classic quadratic case for a naive search: it answers quickly.
    static char many[40001], needle[1002];
    // The arrays are static, so their last bytes start as zero and serve as terminators. The fill
    // is repeated on each call because the previous one left a 'b' at the end of many.
    memset(many, 'a', 40000);
    memset(needle, 'a', 1000);
    needle[1000] = 'b';
    CHECK(strstr(many, needle) == nullptr);
    many[39999] = 'b';
    // The needle is 1001 bytes long, so ending on the final 'b' at 39999 means starting at 38999.
    CHECK(strstr(many, needle) == many + 40000 - 1001);
}

void testSpans()
{
    struct Case {
        const char *s, *set;
        size_t span, cspan;
    };
    const Case cases[] = {
        {"", "", 0, 0},
        {"abc", "", 0, 3},
        {"", "abc", 0, 0},
        {"aabbcxa", "ab", 4, 0},
        {"hello, world", " ,", 0, 5},
        {"\x80\x81\x82z", "\x81\x80", 2, 0},
        {"xyz\xff", "\xff", 0, 3},
        {"12345", "0123456789", 5, 0},
        {"zzz", "a", 0, 3},
    };
    for (const Case &c : cases) {
        CHECK_EQ(strspn(c.s, c.set), c.span);
        CHECK_EQ(strcspn(c.s, c.set), c.cspan);
        const char *p = strpbrk(c.s, c.set);
        // strcspn's count is the index of the first byte from the set. If that index holds the
        // terminator there was no such byte, and strpbrk must return null.
        CHECK(p == (c.s[c.cspan] ? c.s + c.cspan : nullptr));
    }

    // A set of every byte from 1 to 255.
    static char all[256];
    // Byte k goes to index k - 1, so 0xff sits at 254, and index 255 keeps its initial zero as the
    // terminator.
    for (int k = 1; k < 256; k++)
        all[k - 1] = static_cast<char>(k);
    CHECK_EQ(strspn(all, all), 255u);
    CHECK_EQ(strcspn(all, "\xff"), 254u);
    CHECK(strpbrk(all, "\x01") == all);
}

// Pages 1 and 3 are made inaccessible, so a string whose terminator is the
// last byte of page 0 or 2 faults on any read past its end.
alignas(4096) unsigned char pages[4 * 4096];
constexpr int protNone = 0, protReadWrite = 3;

void testPageEdge()
{
    unsigned char *edge = pages + 4096;
    for (size_t n = 0; n <= maxShort; n++) {
        char *s = reinterpret_cast<char *>(edge - 1 - n);
        fillWithout(reinterpret_cast<unsigned char *>(s), n, 'q');
        edge[-1] = 0;
        memcpy(dstBuf, s, n + 1);
        const char *copy = reinterpret_cast<const char *>(dstBuf);

        CHECK_EQ(strlen(s), n);
        CHECK(strchr(s, 'q') == nullptr);
        CHECK(strchr(s, 0) == s + n);
        CHECK(strrchr(s, 'q') == nullptr);
        CHECK(strrchr(s, s[0]) == reinterpret_cast<const char *>(ref::findLast(edge - 1 - n, s[0])));
        CHECK(memchr(s, 'q', n + 1) == nullptr);
        CHECK(memchr(s, 0, n + 100) == s + n);  // stops at the match, short of the next page
        CHECK_EQ(memcmp(s, copy, n + 1), 0);
        CHECK_EQ(strcmp(s, copy), 0);
        CHECK_EQ(strcmp(copy, s), 0);
        CHECK_EQ(strncmp(s, copy, n + 100), 0);
        CHECK_EQ(strspn(s, copy), n);
        CHECK_EQ(strcspn(s, "q"), n);
        CHECK(strpbrk(s, "q") == nullptr);
        CHECK(strstr(s, "qq") == nullptr);
        CHECK(strstr(s, copy) == s);
        char out[maxShort + 1];
        CHECK(strcpy(out, s) == out && strcmp(out, s) == 0);
        CHECK(strncpy(out, s, sizeof out) == out && strcmp(out, s) == 0);
        memset(out, 0, sizeof out);
        CHECK(strncat(out, s, 1000) == out && strcmp(out, s) == 0);
        CHECK(memmove(out, s, n + 1) == out && strcmp(out, s) == 0);

        // Writes that end at the page's last byte.
        unsigned char *d = edge - n;
        CHECK(memset(d, 0x5a, n) == d);
        CHECK(memcpy(d, dstBuf, n) == d && ref::same(d, dstBuf, n));
        CHECK(memmove(d, d + (n > 0), n - (n > 0)) == d);
    }

    // Long runs whose areas end at a page's end: a copy from page 2 to
    // page 0, moves by a byte either way within page 2.
    Sweep sweep{"long runs that end at a page's end"};
    unsigned char *edge2 = pages + 3 * 4096;
    const size_t runs[] = {64, 129, 2120, 3144, 4095};
    for (size_t n : runs) {
        unsigned char *s = edge2 - n, *d = edge - n;
        fill(s, n);
        memcpy(want, s, n);
        sweep.expect(memcpy(d, s, n) == d && ref::same(d, want, n), 0, 0, n);
        for (size_t k = 0; k < n; k++)
            want[k] = 0x5a;
        sweep.expect(memset(d, 0x5a, n) == d && ref::same(d, want, n), 1, 0, n);
        memcpy(want, s, n);
        sweep.expect(memmove(s, s + 1, n - 1) == s && ref::same(s, want + 1, n - 1), 2, 0, n);
        memcpy(want, s, n);
        sweep.expect(memmove(s + 1, s, n - 1) == s + 1 && ref::same(s + 1, want, n - 1), 3, 0, n);
    }
}

// Two strings that both end at a page's end, at every pair of lengths up to
// 20 (so every pair of alignments): equal where they overlap, then differing
// in the last byte they share.
void testPageEdgePairs()
{
    Sweep sweep{"strcmp and strncmp of two strings that end at a page's end"};
    constexpr size_t most = 20;
    unsigned char *edgeA = pages + 4096, *edgeB = pages + 3 * 4096;
    for (size_t n = 0; n <= most; n++)
        for (size_t m = 0; m <= most; m++) {
            // The strings lie in pages 0 and 2, each with its own inaccessible page behind it, so
            // reading too far in either one faults.
            unsigned char *a = edgeA - 1 - n, *b = edgeB - 1 - m;
            size_t shared = n < m ? n : m;
            fillWithout(a, n, 0);
            fillWithout(b, m, 0);
            memcpy(b, a, shared);
            // With unequal lengths the first difference in round 0 is the shorter string's
            // terminator: for n = 3 and m = 5 strcmp(x, y) must be 0 - b[3].
            a[n] = b[m] = 0;
            for (int round = 0; round < 2; round++) {
                // If a's byte is 0x80 the flipped byte is zero, and b simply ends there. With
                // nothing shared, the second round repeats the first.
                if (round == 1 && shared)
                    b[shared - 1] = static_cast<unsigned char>(a[shared - 1] ^ 0x80);
                const char *x = reinterpret_cast<const char *>(a), *y = reinterpret_cast<const char *>(b);
                bool ok = strcmp(x, y) == ref::compare(a, b, SIZE_MAX) && strcmp(y, x) == ref::compare(b, a, SIZE_MAX);
                const size_t limits[] = {0, shared, shared + 1, most + 100};
                for (size_t limit : limits)
                    ok &= strncmp(x, y, limit) == ref::compare(a, b, limit) &&
                          strncmp(y, x, limit) == ref::compare(b, a, limit);
                // The numbers printed are the two lengths, with the round in place of n.
                sweep.expect(ok, n, m, round);
            }
        }
}

void testAll()
{
    testMemcpy();
    testMemmove();
    testMemset();
    testLongRuns();
    testNearMoves();
    testMemcmp();
    testMemchr();
    testStrlen();
    testStrchr();
    testStrcmp();
    testCopies();
    testStrstr();
    testSpans();
    CHECK_EQ(__mprotect(pages + 4096, 4096, protNone), 0);
    CHECK_EQ(__mprotect(pages + 3 * 4096, 4096, protNone), 0);
    testPageEdge();
    testPageEdgePairs();
    CHECK_EQ(__mprotect(pages + 4096, 4096, protReadWrite), 0);
    CHECK_EQ(__mprotect(pages + 3 * 4096, 4096, protReadWrite), 0);
}

#ifdef __i386__
// The process entry asks cpuid whether the string instructions are fast:
// exactly when the kernel's list of the processor's features names ERMS.
void testFastStringsNoted()
{
    FILE *f = fopen("/proc/cpuinfo", "r");
    if (!f)
        return;
    static char line[16384];
    bool erms = false;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "flags", 5) == 0) {
            erms = strstr(line, " erms ") || strstr(line, " erms\n");
            break;
        }
    fclose(f);
    CHECK_EQ(__fastStrings, erms);
}
#endif

}  // namespace

int main(int, char **)
{
    testAll();
#ifdef __i386__
    testFastStringsNoted();
    // The string instructions give the same bytes on every x86, fast or
    // not: the run again with the choice the other way.
    bool fast = __fastStrings;
    __fastStrings = !fast;
    testAll();
    __fastStrings = fast;
#endif
    // Again without the SIMD blocks, as on a processor that lacks them.
    unsigned long hwcap = __hwcap;
    __hwcap = 0;
    testAll();
    __hwcap = hwcap;
    return check::summary();
}
