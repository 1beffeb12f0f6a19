/* Option scanning: POSIX getopt, and getopt_long and getopt_long_only as GNU
 * programs know them, on one scanner. getopt stops at the first operand, as
 * POSIX has it; the long forms permute as glibc's do: the operands they pass
 * over move behind the options, so that when the scan ends argv holds the
 * options first and optind points at the first operand. A '+' in front of
 * optstring stops at the first operand, a '-' hands each operand back as
 * option 1 with optarg (for both). There is no environment, so no
 * POSIXLY_CORRECT. Error messages have glibc's words, and after a missing
 * option-argument optind is argc, as in glibc and the BSDs: the letter of
 * POSIX would make it argc + 1, past the end of argv. */
#include <getopt.h>
#include <stdio.h>
#include <string.h>

char *optarg;
int optind = 1, opterr = 1, optopt = '?';

enum order { stop_at_operand, permute, operands_as_options };

static struct {
    const char *next; /* the next letter of a group of short options, or null */
    int group;        /* the index of the argument that next lies in */
    int first, last;  /* permuting: the operands passed over, argv[first..last) */
} scan = { 0, 0, 1, 1 };

static int is_operand(const char *arg) { return arg[0] != '-' || arg[1] == 0; }

static void reverse(char **args, int from, int to)
{
    while (from < --to) {
        char *t = args[from];
        args[from++] = args[to];
        args[to] = t;
    }
}

/* Moves the options read since the operands were passed over, argv[last..
 * optind), in front of those operands, each block keeping its order. */
static void options_first(char **args)
{
    reverse(args, scan.first, scan.last);
    reverse(args, scan.last, optind);
    reverse(args, scan.first, optind);
    scan.first += optind - scan.last;
    scan.last = optind;
}

/* Two options of one prefix that do the same thing make the prefix no
 * ambiguity. */
static int same_meaning(const struct option *a, const struct option *b)
{
    return a->has_arg == b->has_arg && a->flag == b->flag && a->val == b->val;
}

/* The long option at scan.next, "name" or "name=value", written with prefix
 * ("--", or "-" for getopt_long_only). An exact name wins, else a prefix of
 * one option's name. -1: no such option, and getopt_long_only may read the
 * argument as short options. */
static int long_option(int argc, char **args, const char *optstring, const struct option *longopts,
                       int *longindex, int long_only, int quiet, const char *prefix)
{
    const char *name = scan.next;
    size_t length = strcspn(name, "=");
    const struct option *found = NULL;
    int ambiguous = 0;
    for (const struct option *o = longopts; o->name; o++) {
        if (strncmp(o->name, name, length))
            continue;
        if (!o->name[length]) {
            found = o;
            ambiguous = 0;
            break;
        }
        if (!found)
            found = o;
        else if (long_only || !same_meaning(found, o))
            ambiguous = 1;
    }
    scan.next = NULL;
    if (!found && long_only && prefix[1] != '-' && strchr(optstring, *name))
        return -1;
    optind++;
    if (!found || ambiguous) {
        if (!quiet && !found)
            fprintf(stderr, "%s: unrecognized option '%s%s'\n", args[0], prefix, name);
        if (!quiet && ambiguous) {
            fprintf(stderr, "%s: option '%s%s' is ambiguous; possibilities:", args[0], prefix, name);
            for (const struct option *o = found; o->name; o++)
                if (o == found || (!strncmp(o->name, name, length) && (long_only || !same_meaning(found, o))))
                    fprintf(stderr, " '%s%s'", prefix, o->name);
            fputc('\n', stderr);
        }
        optopt = 0;
        return '?';
    }
    if (name[length] == '=') {
        if (found->has_arg == no_argument) {
            if (!quiet)
                fprintf(stderr, "%s: option '%s%s' doesn't allow an argument\n", args[0], prefix, found->name);
            optopt = found->val;
            return '?';
        }
        optarg = (char *)name + length + 1;
    } else if (found->has_arg == required_argument) {
        if (optind == argc) {
            if (!quiet)
                fprintf(stderr, "%s: option '%s%s' requires an argument\n", args[0], prefix, found->name);
            optopt = found->val;
            return *optstring == ':' ? ':' : '?';
        }
        optarg = args[optind++];
    }
    if (longindex)
        *longindex = (int)(found - longopts);
    if (found->flag) {
        *found->flag = found->val;
        return 0;
    }
    return found->val;
}

/* Steps to the next argument that holds options: 0 when it is at optind,
 * -1 when the options end, 1 for an operand handed back as option 1. */
static int next_argument(int argc, char **args, enum order order)
{
    /* A caller that set optind back starts over there. */
    if (scan.last > optind)
        scan.last = optind;
    if (scan.first > scan.last)
        scan.first = scan.last;
    if (order == permute) {
        options_first(args);
        while (optind < argc && is_operand(args[optind]))
            optind++;
        scan.last = optind;
    }
    if (optind < argc && !strcmp(args[optind], "--")) {
        optind++;
        if (order != permute)
            return -1;
        options_first(args); /* "--" goes in front of the operands */
        scan.last = optind = argc;
    }
    if (optind >= argc) {
        if (order == permute)
            optind = scan.first;
        return -1;
    }
    if (is_operand(args[optind])) {
        if (order == stop_at_operand)
            return -1;
        optarg = args[optind++];
        return 1;
    }
    return 0;
}

static int scan_options(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                        int *longindex, int long_only, enum order order)
{
    char **args = (char **)argv; /* permuting moves the pointers, as glibc does */
    if (*optstring == '+' || *optstring == '-')
        order = *optstring++ == '+' ? stop_at_operand : operands_as_options;
    int quiet = !opterr || *optstring == ':';
    optarg = NULL;
    if (optind == 0) {
        optind = 1;
        scan.next = NULL;
        scan.first = scan.last = 1;
    }
    if (argc < 1)
        return -1;
    if (scan.next && (!*scan.next || scan.group != optind))
        scan.next = NULL;

    if (!scan.next) {
        int r = next_argument(argc, args, order);
        if (r)
            return r;
        const char *arg = args[optind];
        if (longopts && arg[1] == '-') {
            scan.next = arg + 2;
            return long_option(argc, args, optstring, longopts, longindex, long_only, quiet, "--");
        }
        if (longopts && long_only && (arg[2] || !strchr(optstring, arg[1]))) {
            scan.next = arg + 1;
            r = long_option(argc, args, optstring, longopts, longindex, long_only, quiet, "-");
            if (r != -1)
                return r;
        }
        scan.next = arg + 1;
        scan.group = optind;
    }

    /* optind passes the group as its last letter is read. */
    char c = *scan.next++;
    const char *letter = c == ':' ? NULL : strchr(optstring, c);
    if (!*scan.next)
        optind++;
    if (!letter) {
        if (!quiet)
            fprintf(stderr, "%s: invalid option -- '%c'\n", args[0], c);
        optopt = c;
        return '?';
    }
    if (letter[1] != ':')
        return c;
    /* The option takes an argument: the rest of the group, else (unless
     * it is optional, "::") the next argument. */
    if (*scan.next) {
        optarg = (char *)scan.next;
        optind++;
    } else if (letter[2] != ':') {
        if (optind >= argc) {
            if (!quiet)
                fprintf(stderr, "%s: option requires an argument -- '%c'\n", args[0], c);
            optopt = c;
            c = *optstring == ':' ? ':' : '?';
        } else {
            optarg = args[optind++];
        }
    }
    scan.next = NULL;
    return c;
}

int getopt(int argc, char *const argv[], const char *optstring)
{
    return scan_options(argc, argv, optstring, NULL, NULL, 0, stop_at_operand);
}

int getopt_long(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                int *longindex)
{
    return scan_options(argc, argv, optstring, longopts, longindex, 0, permute);
}

int getopt_long_only(int argc, char *const argv[], const char *optstring, const struct option *longopts,
                     int *longindex)
{
    return scan_options(argc, argv, optstring, longopts, longindex, 1, permute);
}
