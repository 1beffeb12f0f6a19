/* Compile-time check only: every function slot has exactly the type that
 * its standard header declares, so a call through a trampoline is the call
 * that the host's function expects. */
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <tosk.h>

#define TOSK_SLOT(index, name, kind, type) CHECK_##kind(name, type)
#define CHECK_FUNC(name, type) \
    _Static_assert(__builtin_types_compatible_p(__typeof__(name), type), \
                   #name ": the slot's type differs from the header's");
#define CHECK_NUMBER(name, type)
#define CHECK_DATA(name, type)
#define CHECK_STREAM(name, type)
#define CHECK_NONE(name, type)
TOSK_SLOTS
