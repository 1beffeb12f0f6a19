// qsort on the inputs that break quicksorts, with elements of several sizes,
// against an adversary that builds the worst input as it is compared, and
// with comparators that are no order at all; bsearch, abs, div and getenv.
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include "tests/runtime/check.h"

namespace {

uint32_t seed = 88172645u;
uint32_t random()
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

long comparisons;

// An element of `width` bytes: its key in the first four (one byte when the
// width is 1), then filler derived from the key that must travel with it.
constexpr size_t maxCount = 3000, maxWidth = 100;
size_t width;
unsigned char elements[maxCount * maxWidth];

uint32_t keyOf(const void *e)
{
    const unsigned char *p = static_cast<const unsigned char *>(e);
    if (width == 1)
        return p[0];
    uint32_t k;
    memcpy(&k, p, 4);
    return k;
}

int byKey(const void *a, const void *b)
{
    comparisons++;
    uint32_t x = keyOf(a), y = keyOf(b);
    return (x > y) - (x < y);
}

void put(size_t i, uint32_t key)
{
    unsigned char *e = elements + i * width;
    if (width == 1) {
        e[0] = static_cast<unsigned char>(key);
        return;
    }
    memcpy(e, &key, 4);
    for (size_t k = 4; k < width; k++)
        e[k] = static_cast<unsigned char>(key * 7 + k);  // filler derived from the key
}

// The keys of each input pattern.
enum Pattern { Sorted, Reverse, Equal, OrganPipe, Random, MedianKiller, FewValues, Patterns };
const char *const patternNames[] = {"sorted", "reverse", "equal", "organ pipe", "random", "median-of-3 killer",
                                    "few values"};

uint32_t keyFor(Pattern p, size_t i, size_t n)
{
    switch (p) {
    case Sorted: return i;
    case Reverse: return n - i;
    case Equal: return 7;
    case OrganPipe: return i < n / 2 ? i : n - i;
    case Random: return random();
    case FewValues: return random() % 4;
    case MedianKiller: {
        // Musser's sequence against a median of first, middle and last.
        size_t k = n / 2;
        if (i < k)
            return i % 2 ? k + i : i + 1;
        return 2 * (i - k + 1);
    }
    default: return 0;
    }
}

// The bound that no O(n log n) sort of these sizes should exceed.
long comparisonBound(size_t n)
{
    long lg = 1;
    for (size_t m = n; m > 1; m >>= 1)
        lg++;
    return 4 * static_cast<long>(n) * lg;
}

void testPatterns()
{
    const size_t widths[] = {1, 4, 12, 100};
    const size_t counts[] = {0, 1, 2, 3, 13, 100, 2999};
    static uint32_t tally[65536];
    for (size_t w : widths)
        for (size_t n : counts)
            for (int p = 0; p < Patterns; p++) {
                width = w;
                uint32_t mask = w == 1 ? 0xff : 0xffff;  // keys tallied below
                for (size_t i = 0; i < n; i++)
                    put(i, keyFor(static_cast<Pattern>(p), i, n) & mask);
                memset(tally, 0, sizeof tally);
                for (size_t i = 0; i < n; i++)
                    tally[keyOf(elements + i * w)]++;

                comparisons = 0;
                qsort(elements, n, w, byKey);

                bool sorted = true, whole = true, permutation = true;
                for (size_t i = 0; i < n; i++) {
                    const unsigned char *e = elements + i * w;
                    uint32_t k = keyOf(e);
                    if (i && keyOf(e - w) > k)
                        sorted = false;
                    for (size_t b = 4; b < w; b++)
                        if (e[b] != static_cast<unsigned char>(k * 7 + b))
                            whole = false;
                    if (tally[k]-- == 0)
                        permutation = false;
                }
                if (!CHECK(sorted && whole && permutation && comparisons <= comparisonBound(n))) {
                    printf("    pattern %s, width %lld, count %lld, comparisons %lld\n", patternNames[p],
                           static_cast<long long>(w), static_cast<long long>(n),
                           static_cast<long long>(comparisons));
                }
            }
}

// McIlroy's adversary: every element starts as "gas", of unknown value; a
// comparison of two gas elements freezes one (the likely pivot) to the next
// smallest value. Any quicksort whose pivot choice it can steer goes
// quadratic; a sort with a guaranteed bound stays within it.
constexpr size_t adversaryCount = 3000;
int value[adversaryCount];
int solid, candidate;
constexpr int gas = adversaryCount;

int adversary(const void *a, const void *b)
{
    comparisons++;
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    if (value[x] == gas && value[y] == gas)
        value[x == candidate ? x : y] = solid++;
    if (value[x] == gas)
        candidate = x;
    else if (value[y] == gas)
        candidate = y;
    return value[x] - value[y];
}

void testAdversary()
{
    static int items[adversaryCount];
    for (size_t i = 0; i < adversaryCount; i++) {
        items[i] = static_cast<int>(i);
        value[i] = gas;
    }
    solid = candidate = 0;
    comparisons = 0;
    qsort(items, adversaryCount, sizeof items[0], adversary);
    CHECK(comparisons <= comparisonBound(adversaryCount));
    bool sorted = true;
    for (size_t i = 1; i < adversaryCount; i++)
        if (value[items[i - 1]] > value[items[i]])
            sorted = false;
    CHECK(sorted);
}

// Comparators that are no consistent order: qsort must stay inside the
// array, return, and leave a permutation of it.
const unsigned char *arrayStart, *arrayEnd;
bool strayPointer;

void watch(const void *a)
{
    const unsigned char *p = static_cast<const unsigned char *>(a);
    if (p < arrayStart || p >= arrayEnd || (p - arrayStart) % width != 0)
        strayPointer = true;
}

int alwaysLess(const void *a, const void *b) { return watch(a), watch(b), -1; }
int alwaysGreater(const void *a, const void *b) { return watch(a), watch(b), 1; }
int lessOrEqual(const void *a, const void *b) { return watch(a), watch(b), keyOf(a) <= keyOf(b) ? -1 : 1; }
int coinToss(const void *a, const void *b) { return watch(a), watch(b), static_cast<int>(random() % 3) - 1; }

void testInconsistent()
{
    struct {
        const char *name;
        int (*compare)(const void *, const void *);
    } comparators[] = {
        {"always less", alwaysLess}, {"always greater", alwaysGreater},
        {"<=", lessOrEqual},         {"coin toss", coinToss},
    };
    const size_t widths[] = {4, 12};
    const size_t counts[] = {3, 13, 100, 2999};
    constexpr size_t guard = 64;  // bytes on each side that must stay as they are
    static uint32_t tally[65536];
    for (auto &c : comparators)
        for (size_t w : widths)
            for (size_t n : counts) {
                width = w;
                memset(elements, 0xA5, guard);
                unsigned char *base = elements + guard;
                memset(base + n * w, 0x5A, guard);
                memset(tally, 0, sizeof tally);
                for (size_t i = 0; i < n; i++) {
                    uint32_t key = keyFor(i % 2 ? Random : FewValues, i, n) & 0xffff;
                    memcpy(base + i * w, &key, 4);
                    memset(base + i * w + 4, 0, w - 4);
                    tally[key]++;
                }
                arrayStart = base;
                arrayEnd = base + n * w;
                strayPointer = false;

                qsort(base, n, w, c.compare);

                bool permutation = true, guarded = true;
                for (size_t i = 0; i < n; i++)
                    if (tally[keyOf(base + i * w)]-- == 0)
                        permutation = false;
                for (size_t i = 0; i < guard; i++)
                    if (elements[i] != 0xA5 || base[n * w + i] != 0x5A)
                        guarded = false;
                if (!CHECK(permutation && guarded && !strayPointer))
                    printf("    comparator %s, width %lld, count %lld\n", c.name, static_cast<long long>(w),
                           static_cast<long long>(n));
            }
}

int compareInt(const void *a, const void *b)
{
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    return (x > y) - (x < y);
}

void testBsearch()
{
    const int table[] = {-5, 0, 3, 3, 8, 13, 21, 100};
    const size_t n = sizeof table / sizeof table[0];
    int bad = 0;
    for (size_t count = 0; count <= n; count++)
        for (int key = -6; key <= 101; key++) {
            const int *r = static_cast<const int *>(bsearch(&key, table, count, sizeof table[0], compareInt));
            const int *want = nullptr;
            for (size_t i = 0; i < count; i++)
                if (table[i] == key)
                    want = table + i;
            bool ok = want ? r && *r == key && r >= table && r < table + count : r == nullptr;
            bad += !ok;
        }
    CHECK_EQ(bad, 0);
}

void testArithmetic()
{
    CHECK_EQ(abs(-7), 7);
    CHECK_EQ(abs(7), 7);
    CHECK_EQ(abs(0), 0);
    CHECK_EQ(abs(INT_MIN + 1), INT_MAX);
    CHECK_EQ(abs(INT_MIN), INT_MIN);  // wraps rather than overflowing
    CHECK_EQ(labs(-123456789L), 123456789L);
    CHECK_EQ(llabs(-9000000000LL), 9000000000LL);
    CHECK_EQ(llabs(LLONG_MIN + 1), LLONG_MAX);

    struct Case {
        int num, den, quot, rem;
    };
    const Case cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1}, {0, 5, 0, 0}};
    for (const Case &c : cases) {
        div_t d = div(c.num, c.den);
        CHECK(d.quot == c.quot && d.rem == c.rem);
    }
    ldiv_t l = ldiv(-2000000001L, 7L);
    CHECK(l.quot == -285714285L && l.rem == -6L);

    CHECK(getenv("PATH") == nullptr);
    CHECK(getenv("") == nullptr);
}

}  // namespace

int main(int, char **)
{
    testPatterns();
    testAdversary();
    testInconsistent();
    testBsearch();
    testArithmetic();
    return check::summary();
}
