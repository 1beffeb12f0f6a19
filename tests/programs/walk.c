/* walk: prints the tree under each directory named, sorted by name, with
 * each file's size, and the totals.
 *
 *   walk [-a] [-d DEPTH] [-s] DIR...
 *     -a        include names that begin with a dot
 *     -d DEPTH  go at most DEPTH levels down (0: the directory alone)
 *     -s        print the totals only
 *
 * Status 0, 1 when a directory could not be read, 2 for a usage error. */
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int all, summary, max_depth = -1;
static long files, directories, bytes;
static int status;

static int by_name(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

/* The names in dir (without "." and ".."), sorted; NULL when it cannot be
 * read. */
static char **read_names(const char *dir, size_t *count)
{
    DIR *d = opendir(dir);
    if (!d)
        return NULL;
    char **names = NULL;
    size_t n = 0, room = 0;
    for (struct dirent *e; (e = readdir(d));) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") || (!all && e->d_name[0] == '.'))
            continue;
        if (n == room) {
            room = room ? 2 * room : 16;
            char **more = realloc(names, room * sizeof *names);
            if (!more)
                break;
            names = more;
        }
        if (!(names[n] = strdup(e->d_name)))
            break;
        n++;
    }
    closedir(d);
    if (n)
        qsort(names, n, sizeof *names, by_name);
    *count = n;
    return names ? names : calloc(1, sizeof *names);
}

static void walk(const char *dir, int depth)
{
    size_t n;
    char **names = read_names(dir, &n);
    if (!names) {
        fprintf(stderr, "walk: cannot read %s (errno %d)\n", dir, errno);
        status = 1;
        return;
    }
    for (size_t i = 0; i < n; i++) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", dir, names[i]);
        struct stat st;
        if (stat(path, &st) != 0) {
            fprintf(stderr, "walk: cannot stat %s (errno %d)\n", path, errno);
            status = 1;
        } else if (S_ISDIR(st.st_mode)) {
            directories++;
            if (!summary)
                printf("%*s%s/\n", 2 * depth + 2, "", names[i]);
            if (max_depth < 0 || depth < max_depth)
                walk(path, depth + 1);
        } else {
            files++;
            bytes += st.st_size;
            if (!summary)
                printf("%*s%s %ld\n", 2 * depth + 2, "", names[i], (long)st.st_size);
        }
        free(names[i]);
    }
    free(names);
}

int main(int argc, char **argv)
{
    int c;
    while ((c = getopt(argc, argv, "ad:s")) != -1) {
        switch (c) {
        case 'a': all = 1; break;
        case 'd': max_depth = atoi(optarg); break;
        case 's': summary = 1; break;
        default:
            fprintf(stderr, "usage: walk [-a] [-d DEPTH] [-s] DIR...\n");
            return 2;
        }
    }
    if (optind == argc) {
        fprintf(stderr, "usage: walk [-a] [-d DEPTH] [-s] DIR...\n");
        return 2;
    }
    for (int i = optind; i < argc; i++) {
        files = directories = bytes = 0;
        printf("%s:\n", argv[i]);
        walk(argv[i], 0);
        printf("%ld files, %ld directories, %ld bytes\n", files, directories, bytes);
    }
    return status;
}
