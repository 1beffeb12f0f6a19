// The host's side of the services table: the one table instance, handed to
// every guest, and the command buffer whose address stands in slot 3.
#ifndef TOSK_SERVICES_HOST_H
#define TOSK_SERVICES_HOST_H

#include "services/services.h"

namespace services {
constexpr unsigned commandBufferSize = 644;
extern char commandBuffer[commandBufferSize];
extern HostServices table;
}

// Splits the command buffer in place into arguments; always returns 0.
int getmainargs(int *argc, char ***argv);

#endif
