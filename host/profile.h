// The report of a profiled run (tosk-run --profile): what the samples found,
// named with each program's symbols.
#ifndef TOSK_HOST_PROFILE_H
#define TOSK_HOST_PROFILE_H

#include "host/sampling.h"

namespace profile {

enum class Format { flat, folded };

// Writes the report to fd from static memory with direct writes, in the
// guest's heap nothing. flat: for each program, its functions and then the
// slots it called, each with its samples, their percent of all and the
// cumulative percent, most first. folded: one line per stack and its
// count, "program;function;slot 12", as flame-graph tools read them.
// Returns 0, or the kernel's negated error number of a write that failed.
int report(int fd, const Samples &samples, unsigned hz, Format format);

}  // namespace profile

#endif
