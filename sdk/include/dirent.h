/* Directories by name: opendir reads a directory's names whole (the host
 * has one directory search, of the current directory), so any number of
 * directories can be open, and walks nest. An entry tells its name; the
 * host tells nothing else of it. */
#ifndef _DIRENT_H
#define _DIRENT_H

#include "_cdefs.h"
#include <sys/types.h>

typedef struct tosk_dir DIR;

struct dirent {
    ino_t d_ino;          /* 0: the host does not tell */
    unsigned char d_type; /* DT_DIR for "." and "..", DT_UNKNOWN for the rest */
    char d_name[256];
};

#define DT_UNKNOWN 0
#define DT_FIFO 1
#define DT_CHR 2
#define DT_DIR 4
#define DT_BLK 6
#define DT_REG 8
#define DT_LNK 10
#define DT_SOCK 12

__BEGIN_DECLS
DIR *opendir(const char *path);
struct dirent *readdir(DIR *dir);
void rewinddir(DIR *dir);
int closedir(DIR *dir);
__END_DECLS

#endif
