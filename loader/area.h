// The host's program area: one command's guest image must fit in it.
#ifndef TOSK_LOADER_AREA_H
#define TOSK_LOADER_AREA_H

constexpr unsigned long programAreaSize = 5000000;

#endif
