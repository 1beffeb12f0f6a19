/* The binary interface between the host and its guests: the services table
 * laid out from slots.h, the DTA record, and the host's own services. Shared
 * by the host (C++) and the guest SDK (C). */
#ifndef TOSK_SERVICES_SERVICES_H
#define TOSK_SERVICES_SERVICES_H

#include <stddef.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include "slots.h"

#ifdef __cplusplus
#define TOSK_STATIC_ASSERT static_assert
#else
#define TOSK_STATIC_ASSERT _Static_assert
#endif

/* The one directory-search record: each entry's names, cut and terminated. */
typedef struct KelDTA {
    unsigned char reserved[48];
    char short_name[13];
    char long_name[256];
    unsigned char tail[3];
} KelDTA;

TOSK_STATIC_ASSERT(offsetof(KelDTA, short_name) == 48, "DTA short name at 48");
TOSK_STATIC_ASSERT(offsetof(KelDTA, long_name) == 61, "DTA long name at 61");
TOSK_STATIC_ASSERT(sizeof(KelDTA) == 320, "DTA is 320 bytes");

__BEGIN_DECLS
/* Runs the main function stored through slot 5 on the command's arguments. */
int their_start(void *ignored);

/* Directory search in the host's current directory; 0 = an entry is in the DTA. */
KelDTA *KelGetDTA(void);
int KelFindFirst(unsigned long ignored1, unsigned long ignored2);
int KelFindNext(void);
/* Linux chdir, mkdir (mode 0777) and rmdir: 0 or the negated error number. */
int KelChangeDir(const char *path);
int KelMakeDir(const char *path);
int KelRemoveDir(const char *path);
__END_DECLS

/* Slot k of the table sits at byte offset k times the pointer size. */
#define TOSK_SLOT(index, name, kind, type) TOSK_MEMBER_##kind(name, type)
#define TOSK_MEMBER_FUNC(name, type) __typeof__(type) *name;
#define TOSK_MEMBER_NUMBER(name, type) __typeof__(type) name;
#define TOSK_MEMBER_DATA(name, type) __typeof__(type) name;
#define TOSK_MEMBER_STREAM(name, type) __typeof__(type) name;
#define TOSK_MEMBER_NONE(name, type) __typeof__(type) name;
typedef struct HostServices {
    TOSK_SLOTS
} HostServices;
#undef TOSK_SLOT

/* Every slot is one word at its index: together with the total size this
 * proves the indices run 0 to 85 in order, without gaps. */
#define TOSK_SLOT(index, name, kind, type) \
    TOSK_STATIC_ASSERT(offsetof(HostServices, name) == (index) * sizeof(void *) && \
                       sizeof(((HostServices *)0)->name) == sizeof(void *), \
                       "slot " #index " (" #name ") is a word at its index");
TOSK_SLOTS
#undef TOSK_SLOT
TOSK_STATIC_ASSERT(sizeof(HostServices) == TOSK_SLOT_COUNT * sizeof(void *), "86 slots");

#endif
