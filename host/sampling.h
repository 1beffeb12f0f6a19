// The sampling side of a profiled run (tosk-run --profile): a profiling
// timer whose signal counts where each tick of processor time found the
// run, and the programs that run, learnt from a copy of the services table
// whose slot 0 notes each program that starts.
#ifndef TOSK_HOST_SAMPLING_H
#define TOSK_HOST_SAMPLING_H

#include <stdint.h>
#include "loader/running.h"
#include "services/services.h"

namespace profile {

constexpr unsigned maxPrograms = 128;
constexpr unsigned placeCount = 1u << 15;
constexpr uint32_t noCaller = UINT32_MAX;

// What a sample found running.
enum class Kind : uint8_t {
    free,     // an unused place of the table
    guest,    // a program's code: `at` is the offset into its image
    service,  // a slot: `at` is the offset of the call's return into the program (or its address)
    heap,     // code in the heap of no program known: `at` is its address
    host,     // tosk's own code outside any slot: `at` is its address
};

// A place where samples were, with their count.
struct Place {
    uint32_t at;
    // ARM: the link register's offset into the same program, with its Thumb
    // bit; noCaller otherwise. The report shows it as the caller only when
    // the instruction before it calls the interrupted function.
    uint32_t caller;
    uint16_t program;  // index into the programs + 1; 0: none known
    uint8_t slot;
    Kind kind;
    uint32_t count;
};
static_assert(sizeof(Place) == 16 && TOSK_SLOT_COUNT < 256, "a place is four words; a byte holds a slot");

// What a sample is matched against: the programs known, whose text all
// lies in [textLow, textHigh), and each slot's function (0 for the slots
// that are not functions).
struct Known {
    const RunningProgram *programs;
    unsigned programCount;
    uintptr_t textLow, textHigh;
    const uintptr_t *entries;  // TOSK_SLOT_COUNT of them
};

// The guest's call into the slot that tosk's code at `pc` runs for, as a
// Kind::service place: `ret` (the link register on ARM, 0 for none) when it
// returns right after a direct call into one of a program's trampolines,
// else the first of the `words` words from `stack` up that does. A word
// whose slot's function is the nearest one at or before pc is taken before
// the first such word when it lies within 2 KiB above it: a host frame's
// words that it has not written yet may hold the return address of an older
// call. False when no word qualifies.
bool slotCalled(const Known &known, uintptr_t pc, uintptr_t ret, const uintptr_t *stack, size_t words,
                Place &place);

struct Samples {
    const RunningProgram *programs;
    unsigned programCount;
    const Place *places;  // placeCount of them, Kind::free where unused
    uint32_t total;       // samples taken
    uint32_t lost;        // of those, the ones that found the table full
    long long nanoseconds;  // of processor time that the sampling lasted
};

// The table to hand the guest: `table`'s slots, slot 0 noting the programs
// that start. `host` is the program that the front end loaded, the first one known;
// a program that a guest loads itself becomes known when its crt0 calls slot
// 0: the command buffer names its file, the heap block that holds its main
// function is its image.
HostServices *table(const HostServices &table, const RunningProgram &host);

// Samples `hz` times a second of the process's processor time from now on;
// false when the timer cannot be had.
bool start(unsigned hz);

// Stops the sampling; what it found.
Samples stop();

}  // namespace profile

#endif
