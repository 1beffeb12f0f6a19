// The directory search through the DTA and the directory operations.
#include <string.h>
#include "services/services.h"
#include "sys/syscall.h"
#include "tests/runtime/check.h"

namespace {

const char *shortName() { return KelGetDTA()->short_name; }
const char *longName() { return KelGetDTA()->long_name; }

bool zeroFrom(const char *field, unsigned from, unsigned size)
{
    for (unsigned i = from; i < size; i++)
        if (field[i])
            return false;
    return true;
}

void touch(const char *name)
{
    int fd = __open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    __close(fd);
}

// More entries than any directory of these tests holds: a search that never
// ends fails once instead of looping.
constexpr int entryLimit = 1000;

bool endsInTime(int entries)
{
    CHECK(entries < entryLimit);
    return entries < entryLimit;
}

// Lists the current directory; returns the number of entries and checks
// that each name in `names` came exactly once.
int listing(const char *const *names, int count, int *seen)
{
    for (int i = 0; i < count; i++)
        seen[i] = 0;
    int entries = 0;
    for (int r = KelFindFirst(0, 0); r == 0 && endsInTime(entries); r = KelFindNext()) {
        entries++;
        for (int i = 0; i < count; i++)
            if (!strcmp(longName(), names[i]))
                seen[i]++;
    }
    return entries;
}

void testBeforeAnySearch()
{
    // No search open: 1 without reading standard input or touching the DTA.
    KelGetDTA()->long_name[0] = 'q';
    CHECK_EQ(KelFindNext(), 1);
    CHECK_EQ(KelGetDTA()->long_name[0], 'q');
    KelGetDTA()->long_name[0] = 0;
}

void testEmptyDirectory()
{
    CHECK_EQ(KelMakeDir("empty"), 0);
    CHECK_EQ(KelChangeDir("empty"), 0);
    CHECK_EQ(KelFindFirst(0, 0), 0);
    CHECK_EQ(KelFindNext(), 0);
    CHECK_EQ(KelFindNext(), 1);
    CHECK_EQ(KelFindNext(), 1);  // the search has ended and stays ended
    CHECK(!strcmp(longName(), ".") || !strcmp(longName(), ".."));  // the DTA keeps the last entry
    CHECK_EQ(KelChangeDir(".."), 0);
    CHECK_EQ(KelRemoveDir("empty"), 0);
}

void testNameFields()
{
    // Names of 12, 13, 20 and 3 bytes, in one directory each so that the
    // order in which they are handed out is known.
    const char *names[] = {"twelve-bytes", "thirteen-byte", "twenty-bytes-of-name", "abc"};
    CHECK_EQ(KelMakeDir("names"), 0);
    CHECK_EQ(KelChangeDir("names"), 0);
    for (const char *name : names) {
        touch(name);
        int found = 0, entries = 0;
        for (int r = KelFindFirst(1, 2); r == 0 && endsInTime(entries++); r = KelFindNext()) {
            if (!strcmp(longName(), ".") || !strcmp(longName(), ".."))
                continue;
            found++;
            size_t n = strlen(name);
            CHECK(!strcmp(longName(), name));
            CHECK(zeroFrom(longName(), n, sizeof KelGetDTA()->long_name));
            CHECK(!strncmp(shortName(), name, 12));
            CHECK_EQ(strlen(shortName()), n < 12 ? n : 12);
            CHECK(zeroFrom(shortName(), n < 12 ? n : 12, sizeof KelGetDTA()->short_name));
        }
        CHECK_EQ(found, 1);
        __remove(name);
    }
    CHECK_EQ(KelChangeDir(".."), 0);
    CHECK_EQ(KelRemoveDir("names"), 0);
}

void testManyBatches()
{
    // 120 entries of 40-byte names need many 500-byte batches.
    static char names[120][48];
    static const char *pointers[120];
    CHECK_EQ(KelMakeDir("many"), 0);
    CHECK_EQ(KelChangeDir("many"), 0);
    for (int i = 0; i < 120; i++) {
        char *n = names[i];
        memset(n, 'a' + i % 26, 40);
        n[40] = static_cast<char>('0' + i / 10 % 10);
        n[41] = static_cast<char>('0' + i % 10);
        n[42] = 0;
        pointers[i] = n;
        touch(n);
    }
    int seen[120];
    CHECK_EQ(listing(pointers, 120, seen), 122);
    bool once = true;
    for (int s : seen)
        once = once && s == 1;
    CHECK(once);

    // A new search while one is half done starts from the beginning.
    CHECK_EQ(KelFindFirst(0, 0), 0);
    CHECK_EQ(KelFindNext(), 0);
    CHECK_EQ(listing(pointers, 120, seen), 122);

    for (int i = 0; i < 120; i++)
        __remove(names[i]);
    CHECK_EQ(KelChangeDir(".."), 0);
    CHECK_EQ(KelRemoveDir("many"), 0);
}

void testOperations()
{
    CHECK_EQ(KelMakeDir("ops"), 0);
    CHECK_EQ(KelMakeDir("ops"), -17);
    CHECK_EQ(KelMakeDir("ops/sub"), 0);
    CHECK_EQ(KelRemoveDir("ops"), -39);
    CHECK_EQ(KelChangeDir("no-such-directory"), -2);
    CHECK_EQ(KelRemoveDir("no-such-directory"), -2);

    // A new directory is open to everyone, as far as the umask allows.
    constexpr long sysUmask = 60;  // the same number on both targets
    long mask = __syscall(sysUmask, 0, 0, 0);
    CHECK_EQ(KelMakeDir("ops/open"), 0);
    KernelStat st;
    CHECK_EQ(__stat("ops/open", &st), 0);
    CHECK_EQ(st.mode & 07777, 0777u);
    __syscall(sysUmask, mask, 0, 0);
    CHECK_EQ(KelRemoveDir("ops/open"), 0);

    // After a change of directory a new search lists the new one.
    touch("ops/sub/marker");
    CHECK_EQ(KelChangeDir("ops/sub"), 0);
    const char *marker[] = {"marker"};
    int seen[1];
    CHECK_EQ(listing(marker, 1, seen), 3);
    CHECK_EQ(seen[0], 1);
    __remove("marker");
    CHECK_EQ(KelChangeDir("../.."), 0);
    CHECK_EQ(KelRemoveDir("ops/sub"), 0);
    CHECK_EQ(KelRemoveDir("ops"), 0);
}

void testRemovedDirectory()
{
    // A current directory that was removed has no entries: 1 at once, and
    // the DTA stays as it was. Runs last: there is no way back.
    CHECK_EQ(KelMakeDir("gone"), 0);
    CHECK_EQ(KelChangeDir("gone"), 0);
    CHECK_EQ(KelRemoveDir("../gone"), 0);
    KelGetDTA()->long_name[0] = 'z';
    CHECK_EQ(KelFindFirst(0, 0), 1);
    CHECK_EQ(KelGetDTA()->long_name[0], 'z');
    CHECK_EQ(KelFindNext(), 1);
}

}  // namespace

int main(int, char **)
{
    testBeforeAnySearch();
    testEmptyDirectory();
    testNameFields();
    testManyBatches();
    testOperations();
    testRemovedDirectory();
    return check::summary();
}
