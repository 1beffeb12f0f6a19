// HostServices, built before the process runs from the one slot list. Every
// function slot holds the run-time library's function (the string slots,
// where the processor has them, its SIMD variants); a front end fills the
// number, the __genmain address and the three streams at start.
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include "arch.h"
#include "core/startup.h"
#include "services/host.h"

namespace services {

char commandBuffer[commandBufferSize];

namespace {
// What each kind of slot holds before main runs.
constexpr char *initial_command_buffer = commandBuffer;
constexpr decltype(HostServices::genmain) initial_genmain = nullptr;
// Slot 1's fixed value, which a front end writes at start; guests may read
// it, the host never does.
constexpr unsigned long startNumber = 24000000;
}

#define TOSK_SLOT(index, name, kind, type) TOSK_INITIAL_##kind(name),
#define TOSK_INITIAL_FUNC(name) ::name
#define TOSK_INITIAL_NUMBER(name) 0
#define TOSK_INITIAL_DATA(name) initial_##name
#define TOSK_INITIAL_STREAM(name) nullptr
#define TOSK_INITIAL_NONE(name) nullptr
constinit HostServices table = {TOSK_SLOTS};
#undef TOSK_SLOT

namespace {
// Where the processor has the SIMD units, the string slots hold the SIMD
// functions themselves: the library's own choose between the two on every
// call, a cost that a guest's short strings would otherwise pay each time.
void preferSimdUnits()
{
#ifdef TOSK_SIMD
    if (!simd::available())
        return;
    table.strcmp = simd::strcmp;
    table.strncmp = simd::strncmp;
    table.strchr = simd::strchr;
    table.strrchr = simd::strrchr;
    table.strcpy = simd::strcpy;
#endif
}
}  // namespace

void completeTable()
{
    table.number = startNumber;
    table.stdin_ptr = stdin;
    table.stdout_ptr = stdout;
    table.stderr_ptr = stderr;
    table.genmain = &__genmain;
    preferSimdUnits();
    __genstart = 1;
}

}  // namespace services
