/* chdir, and getcwd, which no slot answers: it climbs from the current
 * directory by "..", and in each parent looks for the entry that is the
 * directory it came from (the same mount and inode, dirhold.h), so the
 * path it finds is the kernel's own, with no symbolic link in it. A link
 * in the same parent to the same directory matches as well; rename of
 * "name/" onto itself tells them apart, refused with ENOTDIR for a link and
 * granted, changing nothing, for the directory itself. The current
 * directory is held throughout and is the same one afterwards. */
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>
#include <unistd.h>
#include "sdk/lib/posix/descriptor.h"
#include "sdk/lib/posix/dirhold.h"

int chdir(const char *path)
{
    int r = KelChangeDir(path);
    return r ? __tosk_fail(r) : 0;
}

static int same(const struct file_identity *a, const struct file_identity *b)
{
    return a->mount == b->mount && a->inode == b->inode;
}

static int is_link(const char *name)
{
    char slashed[258];
    snprintf(slashed, sizeof slashed, "%s/", name);
    int saved = errno;
    int link = rename(slashed, slashed) != 0 && tosk_errnum(errno) == ENOTDIR;
    errno = saved;
    return link;
}

/* Counts the entries of dir that are the directory child (with the links
 * to it, unless skip_links), and copies the name of the first. */
static int matches(DIR *dir, const struct file_identity *child, int skip_links, char *name)
{
    int count = 0;
    rewinddir(dir);
    for (struct dirent *e; (e = readdir(dir));) {
        struct file_identity id;
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") || __tosk_dir_identity(e->d_name, &id) ||
            !same(&id, child) || (skip_links && is_link(e->d_name)))
            continue;
        if (!count++)
            strcpy(name, e->d_name);
    }
    return count;
}

/* The name of the directory child in the current directory, its parent. */
static int name_here(const struct file_identity *child, char *name)
{
    DIR *dir = opendir(".");
    if (!dir)
        return tosk_errnum(errno);
    int count = matches(dir, child, 0, name);
    if (count > 1)
        count = matches(dir, child, 1, name);
    closedir(dir);
    /* None: the directory has been removed. Several: it cannot be known
     * which is no link. */
    return count == 1 ? 0 : count ? EACCES : ENOENT;
}

/* Puts "/name" in front of *path. */
static int prepend(char **path, const char *name)
{
    size_t n = strlen(name), old = strlen(*path);
    char *longer = realloc(*path, 1 + n + old + 1);
    if (!longer)
        return ENOMEM;
    memmove(longer + 1 + n, longer, old + 1);
    longer[0] = '/';
    memcpy(longer + 1, name, n);
    *path = longer;
    return 0;
}

/* Climbs to the root (the directory that is its own parent), putting the
 * name of each directory passed in front of *path. */
static int climb(char **path)
{
    struct file_identity child, parent;
    char name[256];
    int error = __tosk_dir_identity(".", &child);
    while (!error && !(error = __tosk_dir_identity("..", &parent)) && !same(&child, &parent)) {
        if (!(error = tosk_errnum(KelChangeDir(".."))) && !(error = name_here(&child, name)))
            error = prepend(path, name);
        child = parent;
    }
    return error || **path ? error : prepend(path, "");
}

/* The path of the current directory, in memory of its own. */
static int current_path(char **path)
{
    struct dir_hold here;
    if (!(*path = strdup("")))
        return ENOMEM;
    int error = __tosk_hold_cwd(&here);
    if (!error) {
        int saved = errno;
        error = climb(path);
        int back = __tosk_return(&here);
        errno = saved;
        if (!error)
            error = back;
    }
    if (error)
        free(*path);
    return error;
}

char *getcwd(char *buf, size_t size)
{
    char *path;
    int error = buf && !size ? EINVAL : current_path(&path);
    if (!error && size && strlen(path) >= size) {
        free(path);
        error = ERANGE;
    }
    if (!error && !buf && size && !(buf = malloc(size))) {
        free(path);
        error = ENOMEM;
    }
    if (error) {
        errno = error;
        return NULL;
    }
    if (!buf)
        return path;
    strcpy(buf, path);
    free(path);
    return buf;
}
