// The loader's failures in each front end's words: the one place that
// holds every message about a program that did not load.
#include <stdio.h>
#include "host/loadfailure.h"
#include "loader/area.h"

namespace {

using exeload::Failure;

static_assert(programAreaSize == 5000000, "tosk-run's words for tooLarge name the program area's size");

// One failure in each front end's words. tosk's is a printf format for
// standard output (with the file's name for notOpened, the table's size for
// noTable), null where tosk prints nothing of the loader's; tosk-run's is
// the cause after "tosk-run: prog.exe: ", null where the kernel's error
// gives it.
struct Words {
    const char *tosk;
    const char *toskRun;
};

// The table, in the order of the loader's steps. A switch, so that the
// compiler names a failure without a row.
constexpr Words wordsFor(Failure failure)
{
    switch (failure) {
    case Failure::none: break;
    case Failure::notOpened:
        return {"Failed to open %s for loading\n",
                nullptr};
    case Failure::unseekable:
        return {nullptr,
                "not a regular file"};
    case Failure::notAout:
        return {nullptr,
                "not an a.out OMAGIC program"};
    case Failure::zmagic:
        return {"a.out ZMAGIC is not supported\n",
                "an a.out ZMAGIC program: only OMAGIC programs run"};
    case Failure::nmagic:
        return {"a.out NMAGIC is not supported\n",
                "an a.out NMAGIC program: only OMAGIC programs run"};
    case Failure::qmagic:
        return {"a.out QMAGIC is not supported\n",
                "an a.out QMAGIC program: only OMAGIC programs run"};
    case Failure::tooLarge:
        return {"A.OUT program too large for its load area\n",
                "too large: its text, data and bss do not fit the 5000000-byte program area"};
    case Failure::partialRecord:
        return {"A.OUT relocation table has a partial record\n",
                "damaged: a relocation table ends in a partial record"};
    case Failure::entryOutside:
        return {"A.OUT entry point outside the program image\n",
                "damaged: its entry point lies outside the program"};
    case Failure::noArea:
        return {"Insufficient memory to load A.OUT program\n",
                "not enough memory to load it"};
    case Failure::readText:
        return {"Error occured while reading A.OUT text\n",
                "cut short: its text cannot be read whole"};
    case Failure::readData:
        return {"Error occured while reading A.OUT data\n",
                "cut short: its data cannot be read whole"};
    case Failure::noTable:
        return {"insufficient memory %lu\n",
                "not enough memory for its relocation tables"};
    case Failure::readTextRelocs:
        return {"Error occured while reading A.OUT text relocations\n",
                "cut short: its text relocations cannot be read whole"};
    case Failure::readDataRelocs:
        return {"Error occured while reading A.OUT data relocations\n",
                "cut short: its data relocations cannot be read whole"};
    case Failure::textRelocOutside:
        return {"A.OUT text relocation outside the program image\n",
                "damaged: a text relocation points outside the program"};
    case Failure::dataRelocOutside:
        return {"A.OUT data relocation outside the program image\n",
                "damaged: a data relocation points outside the program"};
    }
    return {};
}

}  // namespace

void printLoadFailure(const exeload::Outcome &outcome, const char *name)
{
    const char *text = wordsFor(outcome.failure).tosk;
    if (!text)
        return;
    if (outcome.failure == Failure::notOpened)
        printf(text, name);
    else if (outcome.failure == Failure::noTable)
        printf(text, static_cast<unsigned long>(outcome.size));
    else
        printf(text);
}

const char *loadFailureCause(Failure failure) { return wordsFor(failure).toskRun; }
