#include "host/guest.h"
#include "loader/area.h"
#include "services/host.h"
#include "stream.h"

static_assert(services::commandBufferSize <= RunningProgram::nameSize,
              "a fault report names every program that a command can name");

int runGuest(GuestEntry entry, const char *name, void *area, const aout::Header &header)
{
    RunningProgram running;
    exeloadDescribe(running, name, area, header);
    const RunningProgram *outer = __runningProgram;
    __runningProgram = &running;
    int result = entry(&services::table);
    __runningProgram = outer;
    stream::leaveArea(area, programAreaSize);
    return result;
}
