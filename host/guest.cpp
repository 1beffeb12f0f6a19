#include "host/guest.h"
#include "core/startup.h"
#include "host/faultreport.h"
#include "internal/stream.h"
#include "loader/area.h"
#include "services/host.h"

static_assert(services::commandBufferSize <= RunningProgram::nameSize,
              "a fault report names every program that a command can name");

extern "C" __attribute__((noinline)) void __tosk_program_loaded(const char *path, const void *area, unsigned size)
{
    // The empty asm claims to read the arguments and touch memory, so the compiler cannot drop the
    // call as having no effect.
    asm volatile("" : : "r"(path), "r"(area), "r"(size) : "memory");
}

int runGuest(GuestEntry entry, const char *name, void *area, const aout::Header &header, HostServices *table)
{
    RunningProgram running;
    exeload::describe(running, name, area, header);
    __tosk_program_loaded(running.path, area, running.text + running.data + running.bss);
    // From the first guest on, reports are the host's; before it, the
    // run-time's own says all there is to say.
    fault::writeReport = writeFaultReport;
    const RunningProgram *outer = __runningProgram;
    __runningProgram = &running;
    int result = entry(table);
    __runningProgram = outer;
    stream::leaveArea(area, programAreaSize);
    return result;
}
