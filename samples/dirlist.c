/* The directory services: a find-first/find-next search of the current
 * directory that leaves each entry's names in the one DTA, and changing,
 * making and removing directories.
 *
 *     tosk dirlist.exe [name]      lists ".", a / behind each directory;
 *                                  then makes the directory name (default
 *                                  dirlist.tmp) with a file and a directory
 *                                  inside, walks that tree and removes it
 *
 * The directory operations return 0 or a negated Linux error number
 * (-2: no such file or directory, -17: it exists, -39: not empty). */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tosk.h>

/* The DTA holds names only. A directory is the name that cannot be opened
 * for writing because it is one: the kernel answers EISDIR before it looks
 * at permissions, and "r+" creates nothing. */
static int is_directory(const char *name)
{
    FILE *f = fopen(name, "r+");
    if (f) {
        fclose(f);
        return 0;
    }
    return tosk_errnum(errno) == EISDIR;
}

/* Every entry in the kernel's order, "." and ".." included; returns the count. */
static int list(void)
{
    KelDTA *dta = KelGetDTA();  /* the same record on every call */
    int count = 0;
    for (int r = KelFindFirst(0, 0); r == 0; r = KelFindNext()) {
        printf("  %s%s\n", dta->long_name, is_directory(dta->long_name) ? "/" : "");
        count++;
    }
    printf("  (%d entries)\n", count);
    return count;
}

static int by_name(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

/* The names in the current directory but "." and "..", sorted, in memory
 * from malloc; *count is their number. There is one search for the whole
 * process: one started in a subdirectory would end this one, so a walk
 * collects every name before it enters any. */
static char **collect(int *count)
{
    KelDTA *dta = KelGetDTA();
    char **names = NULL;
    int n = 0;
    for (int r = KelFindFirst(0, 0); r == 0; r = KelFindNext()) {
        if (!strcmp(dta->long_name, ".") || !strcmp(dta->long_name, ".."))
            continue;
        char **more = realloc(names, (n + 1) * sizeof *names);
        if (!more || !(more[n] = strdup(dta->long_name))) {
            printf("  (out of memory: the rest is left out)\n");
            names = more ? more : names;
            break;
        }
        names = more;
        n++;
    }
    qsort(names, n, sizeof *names, by_name);
    *count = n;
    return names;
}

/* Prints the tree below the current directory, each name behind `path`.
 * ".." leads back to the parent of the directory entered; through a
 * symbolic link that is not where the link lies, and a guest cannot see
 * links, so walk only trees whose shape you know. */
static void walk(const char *path)
{
    int count;
    char **names = collect(&count);
    for (int i = 0; i < count; i++) {
        int directory = is_directory(names[i]);
        printf("  %s/%s%s\n", path, names[i], directory ? "/" : "");
        if (directory && KelChangeDir(names[i]) == 0) {
            char inner[1024];
            snprintf(inner, sizeof inner, "%s/%s", path, names[i]);
            walk(inner);
            KelChangeDir("..");
        }
        free(names[i]);
    }
    free(names);
}

/* Reports one operation; returns 1 when it failed. */
static int report(const char *what, const char *name, int result)
{
    if (result == 0) {
        printf("%s %s: done\n", what, name);
        return 0;
    }
    printf("%s %s: failed with %d\n", what, name, result);
    return 1;
}

static int make_file(const char *name)
{
    FILE *f = fopen(name, "w");
    if (!f)
        return errno;
    fputs("a file\n", f);
    return fclose(f) ? errno : 0;
}

int main(int argc, char **argv)
{
    const char *name = argc > 1 ? argv[1] : "dirlist.tmp";
    char sub[512], file[512], note[512];
    snprintf(sub, sizeof sub, "%s/sub", name);
    snprintf(file, sizeof file, "%s/file.txt", name);
    snprintf(note, sizeof note, "%s/sub/note.txt", name);

    printf("current directory:\n");
    list();
    if (report("make", name, KelMakeDir(name)))
        return 1;
    int failed = report("make", sub, KelMakeDir(sub)) || report("write", file, make_file(file)) ||
                 report("write", note, make_file(note));
    if (!failed && report("enter", name, KelChangeDir(name)) == 0) {
        printf("the tree under %s:\n", name);
        walk(name);
        failed = report("leave", name, KelChangeDir(".."));
    }
    report("remove", note, remove(note) ? errno : 0);
    report("remove", file, remove(file) ? errno : 0);
    report("remove", sub, KelRemoveDir(sub));
    return report("remove", name, KelRemoveDir(name)) || failed;
}
