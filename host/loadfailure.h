// What the front ends say when a program fails to load: host/loadfailure.cpp
// holds tosk's words and tosk-run's for each of the loader's failures.
#ifndef TOSK_HOST_LOADFAILURE_H
#define TOSK_HOST_LOADFAILURE_H

#include "loader/exeload.h"

// tosk's message for a failed load of the file `name`, on standard output;
// nothing for a file that is no a.out image or that cannot seek.
void printLoadFailure(const exeload::Outcome &outcome, const char *name);

// tosk-run's cause for a failure, to follow "tosk-run: prog.exe: "; null
// for notOpened, whose cause is the kernel's error (tosk-run's own words).
const char *loadFailureCause(exeload::Failure failure);

#endif
