/* The directory services: a find-first/find-next search of the current
 * directory that leaves each entry's names in the one DTA, and changing,
 * making and removing directories.
 *
 *     tosk dirlist.exe [name]      lists ".", then makes the directory
 *                                  name (default dirlist.tmp), enters it,
 *                                  lists it, leaves it and removes it
 *
 * The directory operations return 0 or a negated Linux error number
 * (-2: no such file or directory, -17: it exists, -39: not empty). */
#include <stdio.h>
#include <tosk.h>

/* Every entry in the kernel's order, "." and ".." included; returns the count. */
static int list(void)
{
    KelDTA *dta = KelGetDTA();  /* the same record on every call */
    int count = 0;
    for (int r = KelFindFirst(0, 0); r == 0; r = KelFindNext()) {
        printf("  %s\n", dta->long_name);
        count++;
    }
    printf("  (%d entries)\n", count);
    return count;
}

/* Reports one directory operation; returns 1 when it failed. */
static int report(const char *what, const char *name, int result)
{
    if (result == 0) {
        printf("%s %s: done\n", what, name);
        return 0;
    }
    printf("%s %s: failed with %d\n", what, name, result);
    return 1;
}

int main(int argc, char **argv)
{
    const char *name = argc > 1 ? argv[1] : "dirlist.tmp";

    printf("current directory:\n");
    list();
    if (report("make", name, KelMakeDir(name)))
        return 1;
    if (report("enter", name, KelChangeDir(name)) == 0) {
        printf("inside %s:\n", name);
        list();
        report("leave", name, KelChangeDir(".."));
    }
    return report("remove", name, KelRemoveDir(name));
}
