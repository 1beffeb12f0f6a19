/* Directory streams over the directory services. The services list only
 * the current directory, one search at a time, so opendir changes into the
 * directory, reads every name into memory and comes back: what it holds is
 * the directory as it was at opendir (rewinddir reads the same names
 * again). The way back is held open before leaving (dirhold.c), so the
 * current directory after opendir is the one before it, wherever that is. */
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>
#include "sdk/lib/posix/dirhold.h"

struct tosk_dir {
    char *names;        /* the names back to back, each with its terminator */
    size_t size, next;  /* bytes of names; where the next one begins */
    struct dirent entry;
};

/* Lists the current directory into dir: 0 or an errno. */
static int list_here(DIR *dir)
{
    const KelDTA *dta = KelGetDTA();
    size_t capacity = 0;
    int out_of_memory = 0;
    /* The search runs to its end even when memory runs out, so that its
     * descriptor is closed. */
    for (int r = KelFindFirst(0, 0); r == 0; r = KelFindNext()) {
        size_t n = strlen(dta->long_name) + 1;
        if (!out_of_memory && dir->size + n > capacity) {
            capacity = 2 * capacity + 2 * sizeof dta->long_name;
            char *more = realloc(dir->names, capacity);
            if (more)
                dir->names = more;
            out_of_memory = !more;
        }
        if (!out_of_memory) {
            memcpy(dir->names + dir->size, dta->long_name, n);
            dir->size += n;
        }
    }
    if (out_of_memory)
        return ENOMEM;
    /* No entry at all, not even ".": the search could not open the
     * directory (opening it says why), or it has been removed. */
    if (dir->size == 0) {
        int saved = errno;
        FILE *f = fopen(".", "r");
        int error = f ? 0 : tosk_errnum(errno);
        if (f)
            fclose(f);
        errno = saved;
        return error;
    }
    return 0;
}

static int list_there(const char *path, DIR *dir)
{
    struct dir_hold here;
    int error = __tosk_hold_cwd(&here);
    if (error)
        return error;
    error = tosk_errnum(KelChangeDir(path));
    if (!error)
        error = list_here(dir);
    int back = __tosk_return(&here);
    return error ? error : back;
}

DIR *opendir(const char *path)
{
    DIR *dir = calloc(1, sizeof *dir);
    if (!dir) {
        errno = ENOMEM;
        return NULL;
    }
    int error = strcmp(path, ".") ? list_there(path, dir) : list_here(dir);
    if (error) {
        closedir(dir);
        errno = error;
        return NULL;
    }
    return dir;
}

struct dirent *readdir(DIR *dir)
{
    if (dir->next == dir->size)
        return NULL;
    const char *name = dir->names + dir->next;
    size_t n = strlen(name) + 1;
    memcpy(dir->entry.d_name, name, n);
    dir->next += n;
    dir->entry.d_type = !strcmp(name, ".") || !strcmp(name, "..") ? DT_DIR : DT_UNKNOWN;
    return &dir->entry;
}

void rewinddir(DIR *dir) { dir->next = 0; }

int closedir(DIR *dir)
{
    free(dir->names);
    free(dir);
    return 0;
}
