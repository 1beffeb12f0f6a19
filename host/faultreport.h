// The report of a fault or a stop while a guest runs, in place of the
// run-time's own: runGuest installs it as fault::writeReport.
#ifndef TOSK_HOST_FAULTREPORT_H
#define TOSK_HOST_FAULTREPORT_H

#include "core/fault.h"

// Names the program that runs (__runningProgram) and, for a fault, where in
// its image the fault lies, with the function from its symbols, and the
// target the image was built for when it is not this one. With no program
// running, the run-time's own report.
void writeFaultReport(const fault::Ending &ending, int fd);

#endif
