#ifndef _ERRNO_H
#define _ERRNO_H

#include "_cdefs.h"

__BEGIN_DECLS
/* The library's single error integer. Failed opens store the kernel's negative result. */
int *_errno(void);
__END_DECLS

#define errno (*_errno())

/* The Linux error numbers the library and its front ends name. */
#define ENOENT 2
#define EIO 5
#define EBADF 9
#define ENOMEM 12
#define EACCES 13
#define EEXIST 17
#define ENOTDIR 20
#define EISDIR 21
#define EINVAL 22
#define EMFILE 24
#define ENOSPC 28
#define ESPIPE 29
#define EROFS 30
#define EDOM 33
#define ERANGE 34
#define ENAMETOOLONG 36
#define ENOTEMPTY 39
#define ELOOP 40
#define EOVERFLOW 75
#define EILSEQ 84

#endif
