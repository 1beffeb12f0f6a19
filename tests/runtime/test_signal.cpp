// The table of seven handlers: installing, raising, SIG_IGN and SIG_DFL, and
// numbers outside the table. Raising SIGABRT with the default handler ends
// the run, so that and abort are checked end to end (libc_driver).
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include "internal/sig.h"
#include "tests/runtime/check.h"

namespace {

int calls, lastSignal;

void record(int n)
{
    calls++;
    lastSignal = n;
}

// Installs h in every entry and returns whether each held `expected`,
// leaving h installed.
bool allHold(__sighandler_t expected, __sighandler_t h)
{
    bool ok = true;
    for (int n = 0; n < sig::count; n++)
        ok &= signal(n, h) == expected;
    return ok;
}

void testDefaults()
{
    // Every entry starts with the default handler, a real function.
    __sighandler_t first = signal(3, record);
    CHECK(first == sig::defaultHandler);
    CHECK(first != SIG_DFL && first != SIG_IGN && first != SIG_ERR);

    calls = 0;
    CHECK_EQ(raise(3), 0);
    CHECK(calls == 1 && lastSignal == 3);
    CHECK_EQ(raise(3), 0);  // the handler stays installed
    CHECK_EQ(calls, 2);

    // The default handler of another signal returns and changes nothing.
    CHECK_EQ(raise(4), 0);
    CHECK_EQ(calls, 2);
    CHECK(signal(4, sig::defaultHandler) == sig::defaultHandler);
    CHECK(signal(3, record) == record);

    // Called directly, it puts itself back into the entry it is given.
    first(3);
    CHECK(signal(3, sig::defaultHandler) == sig::defaultHandler);
    CHECK_EQ(calls, 2);
}

void testIgnoreAndDefault()
{
    calls = 0;
    CHECK(signal(5, SIG_IGN) == sig::defaultHandler);
    CHECK_EQ(raise(5), 0);
    CHECK(signal(5, record) == SIG_IGN);
    CHECK_EQ(calls, 0);

    // SIG_DFL is reported back as installed until a raise runs the default
    // behaviour, which puts the default handler itself into the entry.
    CHECK(signal(5, SIG_DFL) == record);
    CHECK(signal(5, SIG_DFL) == SIG_DFL);
    CHECK_EQ(raise(5), 0);
    CHECK_EQ(calls, 0);
    CHECK(signal(5, sig::defaultHandler) == sig::defaultHandler);
}

void testOutside()
{
    CHECK(allHold(sig::defaultHandler, record));
    calls = 0;
    const int outside[] = {-1, 7, INT_MIN, INT_MAX, 8, -7};
    for (int n : outside) {
        errno = 0;
        CHECK(signal(n, SIG_IGN) == SIG_ERR);
        CHECK_EQ(errno, EINVAL);
        CHECK(raise(n) != 0);
        sig::defaultHandler(n);  // as a guest may call what signal returned
    }
    CHECK_EQ(calls, 0);
    CHECK(allHold(record, sig::defaultHandler));  // no entry changed
}

// A handler that raises its own signal again, and one that raises another.
int again(int n)
{
    calls++;
    return raise(n);
}
void raisesItself(int n) { CHECK_EQ(again(n), 0); }
void raisesThree(int n)
{
    record(n);
    raise(3);
}

void testRaiseInsideItsHandler()
{
    // The handler runs once; inside it the signal gets the default
    // behaviour, which returns for 3, and the entry keeps the handler.
    signal(3, raisesItself);
    calls = 0;
    CHECK_EQ(raise(3), 0);
    CHECK_EQ(calls, 1);
    CHECK(signal(3, raisesItself) == raisesItself);
    CHECK_EQ(raise(3), 0);  // no longer held: runs again
    CHECK_EQ(calls, 2);

    // A handler may raise another signal: that signal's handler runs, and
    // holds its own signal off in turn.
    signal(2, raisesThree);
    calls = 0;
    CHECK_EQ(raise(2), 0);
    CHECK(calls == 2 && lastSignal == 2);
    CHECK_EQ(sig::held, 0u);
    signal(2, sig::defaultHandler);
    signal(3, sig::defaultHandler);
}

}  // namespace

int main(int, char **)
{
    testDefaults();
    testIgnoreAndDefault();
    testOutside();
    testRaiseInsideItsHandler();
    return check::summary();
}
