// The host's side of the services table: the one table instance, handed to
// every guest, and the command buffer whose address stands in slot 3.
#ifndef TOSK_SERVICES_HOST_H
#define TOSK_SERVICES_HOST_H

#include "services/services.h"

namespace services {
constexpr unsigned commandBufferSize = 644;
constexpr int maxArguments = 50;  // the program name and 49 parameters
extern char commandBuffer[commandBufferSize];
extern HostServices table;

// Writes the slots that are the front end's to fill (1, 5, 7, 8 and 38)
// and makes start-up run the function in __genmain from now on.
void completeTable();

// Why joinCommand refused: the argument it could not take, or the whole.
enum class Join { done, blankInName, unquotable, tooMany, tooLong };

// Writes the program name and its arguments into the command buffer so
// that getmainargs gives back exactly the same vector: an argument that is
// empty, holds a blank or begins with a double quote goes in quotes. Refuses,
// changing nothing, a name with a blank (argv[0] ends at the first blank), an
// argument that needs quotes and holds a double quote (*bad is its index),
// more than 49 arguments, and a text longer than the buffer holds.
Join joinCommand(const char *program, int argc, char *const *argv, int *bad);
}

// Splits the command buffer in place into arguments; always returns 0.
int getmainargs(int *argc, char ***argv);

#endif
