// Where errno gets its values, and its sign.
//
// The stream functions (fopen, the reads and writes under every stdio call,
// fseek, ftell, remove, rename) keep a failed system call's result as the
// kernel gives it, a negated Linux error number: a missing file leaves
// -ENOENT, -2. A failure that they find themselves takes the same form
// (-EINVAL for a bad fopen mode or fseek origin, -EMFILE for a full stream
// table, -ENOMEM, -EIO for a write that made no progress). The directory
// services return the kernel's result and store nothing.
//
// The functions under a standard C name that set errno by C's (or POSIX's)
// rules store C's positive constants: ERANGE and EINVAL from strtol and
// strtod, EDOM and ERANGE from the math functions, EINVAL from signal,
// EOVERFLOW and EILSEQ from the printf family. malloc, calloc and realloc
// store nothing. A guest compares either sign with tosk_errnum (<tosk.h>).
#ifndef _TOSK_KERNELERROR_H
#define _TOSK_KERNELERROR_H

#include <errno.h>

// Records a stream function's failure: a system call's negative result, or
// -E for a failure the function found itself.
inline void storeKernelError(long negated)
{
    errno = static_cast<int>(negated);
}

#endif
