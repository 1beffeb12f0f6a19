/* The errno rule of the POSIX functions (descriptor.h). */
#include <errno.h>
#include <tosk.h>
#include "sdk/lib/posix/descriptor.h"

int __tosk_fail(int error)
{
    errno = tosk_errnum(error);
    return -1;
}
