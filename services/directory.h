// Directory services: a find-first/find-next search of the current directory
// that leaves each entry's names in one record, the DTA, and the directory
// operations, which return the kernel's result unchanged.
#ifndef TOSK_SERVICES_DIRECTORY_H
#define TOSK_SERVICES_DIRECTORY_H

namespace dta {
constexpr unsigned size = 320;
constexpr unsigned shortName = 48, shortNameSize = 13;
constexpr unsigned longName = 61, longNameSize = 256;
}

extern "C" {
unsigned char *KelGetDTA(void);
int KelFindFirst(long, long);
int KelFindNext(void);
int KelChangeDir(const char *path);
int KelMakeDir(const char *path);
int KelRemoveDir(const char *path);
}

#endif
