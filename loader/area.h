// The program area into which the host loads each command's guest.
#ifndef TOSK_LOADER_AREA_H
#define TOSK_LOADER_AREA_H

constexpr unsigned long programAreaSize = 5000000;

#endif
