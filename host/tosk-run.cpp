// tosk-run: one guest run like a program of this machine. Its arguments
// reach the guest as its argv, nothing of the host's own is printed (nor
// echoed: fgets on standard input is line input only on a terminal), its
// standard streams are a Unix program's (binary, and standard output fully
// buffered, where they are no terminal), errors go to standard error as
// "tosk-run: prog.exe: cause", and the guest's result, or the signal that
// ended it, is the process's. --heap sizes the guest's heap; --trace and
// --profile look inside the run.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "core/fault.h"
#include "core/startup.h"
#include "host/guest.h"
#include "host/loadfailure.h"
#include "host/profile.h"
#include "host/trace.h"
#include "internal/stream.h"
#include "loader/area.h"
#include "mem/mm.h"
#include "services/host.h"
#include "sys/syscall.h"

namespace {

using exeload::Failure;

// Shells' conventions: a program that is not there, one that cannot run.
constexpr int statusUsage = 2, statusCannotRun = 126, statusNotFound = 127;

const char usage[] = "usage: tosk-run [--trace[=FILE] | --profile[=FILE] [--profile-format=flat|folded]\n"
                     "                [--profile-rate=HZ]] [--heap SIZE] [--] prog.exe [arg ...]\n"
                     "       tosk-run --binfmt | --help | --version\n";
const char helpText[] =
    "Runs the tosk guest prog.exe (an a.out OMAGIC image) like a program of\n"
    "this machine: the arguments become the guest's argv, standard input,\n"
    "output and error are its own, and its result is the exit status (by the\n"
    "signal, when it faults). Nothing of the host's own is printed; errors go\n"
    "to standard error. Standard output is line-buffered on a terminal and\n"
    "fully buffered otherwise; standard input and output are binary (no CR LF\n"
    "translation) unless they are terminals.\n"
    "\n"
    "  --trace[=FILE]  write a line for each call the guest makes into the\n"
    "              services table (to standard error, or FILE): the slot, its\n"
    "              arguments, its result, the nesting depth\n"
    "  --profile[=FILE]  sample where the guest runs, HZ times a second of\n"
    "              processor time, and write a profile at the end (to standard\n"
    "              error, or FILE): for each program its functions, and apart\n"
    "              the services it called, by slot\n"
    "  --profile-format=flat|folded  flat (the default): samples, percent and\n"
    "              cumulative percent, most first; folded: one line per stack,\n"
    "              \"prog;function;slot count\", as flame-graph tools read them\n"
    "  --profile-rate=HZ  samples per second, 1 to 10000 (1000 by default)\n"
    "  --heap SIZE give the guest a heap of SIZE bytes (K, M or G after the\n"
    "              number: KiB, MiB or GiB) instead of 30000000, the default\n"
    "              and the least; the 5000000-byte program area comes from it\n"
    "  --binfmt    print the line that registers this target's a.out images\n"
    "              with Linux's binfmt_misc, so that ./prog.exe runs directly:\n"
    "              as root, write it to /proc/sys/fs/binfmt_misc/register (until\n"
    "              the next boot) or to /etc/binfmt.d/tosk-" TOSK_ARCH_NAME ".conf (at every\n"
    "              boot). Its last field, the flags, is empty; F there has the\n"
    "              kernel open tosk-run once, at registration, so that guests\n"
    "              run in containers and chroots without it too\n"
    "  --help      print this text\n"
    "  --version   print the version\n";

const char machineName[] = TOSK_ARCH_NAME;

// The profiling timer's rates: the default, and the most.
constexpr unsigned defaultRate = 1000, highestRate = 10000;

// One line on standard error: "tosk-run: prog.exe: " and the cause.
__attribute__((format(printf, 2, 3))) void say(const char *program, const char *cause, ...)
{
    va_list ap;
    va_start(ap, cause);
    fprintf(stderr, "tosk-run: %s: ", program);
    vfprintf(stderr, cause, ap);
    fputc('\n', stderr);
    va_end(ap);
}

// Why a file could not be opened or made, from the kernel's negative error
// number; null for a number without words here.
const char *openCause(int error)
{
    switch (-error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES: return "permission denied";
    case ENOMEM: return "not enough memory to open it";
    case EISDIR: return "a directory";
    case ENOSPC: return "no space left on the device";
    case EROFS: return "on a read-only file system";
    case ENAMETOOLONG: return "name too long";
    case ELOOP: return "too many symbolic links";
    case EMFILE: return "too many files open";
    }
    return nullptr;
}

int refuseOpen(const char *program, int error)
{
    if (const char *cause = openCause(error))
        say(program, "%s", cause);
    else
        say(program, "cannot be opened (error %d)", -error);
    return -error == ENOENT || -error == ENOTDIR ? statusNotFound : statusCannotRun;
}

// A file for the trace or the profile, made empty: its descriptor, or -1
// after the message.
int openOutput(const char *file, const char *what)
{
    int fd = __open(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0)
        return fd;
    if (const char *cause = openCause(fd))
        fprintf(stderr, "tosk-run: %s: cannot write the %s: %s\n", file, what, cause);
    else
        fprintf(stderr, "tosk-run: %s: cannot write the %s (error %d)\n", file, what, -fd);
    return -1;
}

int refuseLoad(const char *program, const exeload::Outcome &loaded)
{
    if (loaded.failure == Failure::notOpened)
        return refuseOpen(program, loaded.error);
    say(program, "%s", loadFailureCause(loaded.failure));
    return statusCannotRun;
}

// Only a regular file is a program, as for the kernel's exec.
int refuseFile(const char *program)
{
    KernelStat st;
    int r = __stat(program, &st);
    if (r < 0)
        return refuseOpen(program, r);
    if ((st.mode & S_IFMT) == S_IFDIR) {
        say(program, "a directory, not a program");
        return statusCannotRun;
    }
    if ((st.mode & S_IFMT) != S_IFREG) {
        say(program, "not a regular file");
        return statusCannotRun;
    }
    return 0;
}

int refuseCommand(const char *program, services::Join why, int bad)
{
    switch (why) {
    case services::Join::blankInName:
        say(program, "a program name with a blank cannot be passed: the guest's argv[0] would end at it");
        break;
    case services::Join::unquotable:
        say(program, "argument %d cannot be passed: it needs quotes (it is empty, holds a blank or begins "
                     "with a double quote) and holds a double quote", bad + 1);
        break;
    case services::Join::tooMany:
        say(program, "too many arguments: a guest takes at most %d", services::maxArguments - 1);
        break;
    default:
        say(program, "the command line is too long: a guest's command buffer holds %u characters",
            services::commandBufferSize - 1);
    }
    return statusUsage;
}

// The image of the other target would run as garbage: refused here.
int refuseForeign(const char *program, const char *builtFor)
{
    say(program, "built for %s, and this tosk-run runs %s programs: run it with tosk-run-%s, or build it "
                 "with tosk-cc --arch %s", builtFor, machineName, builtFor, machineName);
    return statusCannotRun;
}

// binfmt_misc's line: the a.out OMAGIC magic and this target's machine type
// in the first three bytes (the flags byte is not looked at), and as the
// interpreter the installed tosk-run for this target: PREFIX/bin/tosk-run-ARCH
// for a tosk-run under PREFIX/lib/tosk/ARCH, else this executable itself.
int binfmt()
{
    char self[1024];
    int n = __readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        fputs("tosk-run: cannot find its own executable in /proc/self/exe\n", stderr);
        return 1;
    }
    self[n] = 0;
    const char installed[] = "/lib/tosk/" TOSK_ARCH_NAME "/tosk-run";
    size_t k = strlen(installed);
    if (static_cast<size_t>(n) > k && strcmp(self + n - k, installed) == 0)
        strcpy(self + n - k, "/bin/tosk-run-" TOSK_ARCH_NAME);
    printf(":tosk-%s:M::\\x%02x\\x%02x\\x%02x\\x00:\\xff\\xff\\xff\\x00:%s:\n", machineName,
           aout::omagic & 0xff, aout::omagic >> 8, aout::machineHere, self);
    return 0;
}

// --help, --version and --binfmt, which stand alone; any other option is
// unknown.
int standalone(const char *option, bool alone)
{
    bool help = !strcmp(option, "--help"), version = !strcmp(option, "--version");
    bool binfmtLine = !strcmp(option, "--binfmt");
    if (alone && help) {
        printf("%s\n%s", usage, helpText);
        return 0;
    }
    if (alone && version) {
        printf("tosk-run %s (%s)\n", TOSK_VERSION, machineName);
        return 0;
    }
    if (alone && binfmtLine)
        return binfmt();
    fprintf(stderr, help || version || binfmtLine ? "tosk-run: %s takes no arguments\n%s"
                                                  : "tosk-run: unknown option %s\n%s",
            option, usage);
    return statusUsage;
}

// --heap's size: decimal bytes, or a number of KiB, MiB or GiB with K, M or
// G after it. A value past 32 bits reads as 2^32: too large, whatever it
// would have wrapped to.
bool readSize(const char *text, uint64_t *bytes)
{
    constexpr uint64_t past32 = uint64_t(1) << 32;
    uint64_t n = 0;
    const char *p = text;
    for (; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > past32)
            n = past32;
    }
    if (p == text)
        return false;
    const char suffixes[] = "KMG";
    if (*p) {
        const char *unit = strchr(suffixes, *p);
        if (!unit || p[1])
            return false;
        n <<= 10 * (unit - suffixes + 1);
    }
    *bytes = n < past32 ? n : past32;
    return true;
}

static_assert(mm::requestLimit == 30000000, "the help and the messages name the default heap");

int refuseHeap(const char *size, const char *cause, int status)
{
    fprintf(stderr, "tosk-run: --heap %s: %s\n", size, cause);
    return status;
}

// A size that cannot be a heap: not a size, below the default, or more
// than a 32-bit process addresses. 0 for one that can, in *length.
int refuseHeapSize(const char *size, uint32_t *length)
{
    uint64_t bytes;
    if (!readSize(size, &bytes))
        return refuseHeap(size, "not a size: give bytes, or a number of KiB, MiB or GiB with K, M or G after it",
                          statusUsage);
    if (bytes < mm::requestLimit)
        return refuseHeap(size, "below the default heap of 30000000 bytes, which is also the least", statusUsage);
    if (bytes > UINT32_MAX)
        return refuseHeap(size, "too large: more than a 32-bit process can address", statusUsage);
    *length = static_cast<uint32_t>(bytes);
    return 0;
}

// Makes the heap that size, before anything is allocated: past the pool,
// the kernel has to find the memory and the address space for it.
int sizeHeap(const char *size, uint32_t length)
{
    int r = __heapSize(length);
    if (r == 0)
        return 0;
    if (r == -ENOMEM)
        return refuseHeap(size, "not enough memory, or no room for it in the address space", statusCannotRun);
    char cause[48];
    snprintf(cause, sizeof cause, "cannot be had (error %d)", -r);
    return refuseHeap(size, cause, statusCannotRun);
}

// Runs the guest with the profiled table and the timer on, then writes the
// profile; the guest's result stands, whatever the report's writes do.
int profiled(GuestEntry entry, const char *program, void *area, const aout::Header &header, const char *to,
             unsigned hz, profile::Format format)
{
    int fd = *to ? openOutput(to, "profile") : 2;
    if (fd < 0)
        return statusUsage;
    RunningProgram loaded;
    exeload::describe(loaded, program, area, header);
    HostServices *table = profile::table(services::table, loaded);
    if (!profile::start(hz)) {
        say(program, "cannot be profiled: the profiling timer cannot be had");
        return statusCannotRun;
    }
    int result = runGuest(entry, program, area, header, table);
    profile::Samples samples = profile::stop();
    fflush(stdout);  // the guest's output first, where both go to one terminal
    if (int error = profile::report(fd, samples, hz, format)) {
        const char *cause = openCause(error);
        fprintf(stderr, "tosk-run: %s: the profile could not be written whole: %s\n", *to ? to : "standard error",
                cause ? cause : "an error of the device");
    }
    if (fd != 2)
        __close(fd);
    return result;
}

}  // namespace

int main(int argc, char **argv)
{
    fault::reporter = "tosk-run";
    fault::reportBrokenPipe = false;
    services::completeTable();
    stream::asUnixProgram();
    // Options come first: --trace, --profile and --heap before the program,
    // the others alone; -- ends them, for a program named -x.
    int first = 1;
    const char *traceTo = nullptr, *heap = nullptr, *profileTo = nullptr;
    uint32_t heapLength = 0;
    unsigned rate = 0;
    const char *format = nullptr;
    for (; first < argc && argv[first][0] == '-'; first++) {
        const char *option = argv[first];
        if (!strcmp(option, "--")) {
            first++;
            break;
        }
        if (!strcmp(option, "--trace") || !strncmp(option, "--trace=", 8)) {
            traceTo = option[7] ? option + 8 : "";
        } else if (!strcmp(option, "--profile") || !strncmp(option, "--profile=", 10)) {
            profileTo = option[9] ? option + 10 : "";
        } else if (!strncmp(option, "--profile-format=", 17)) {
            format = option + 17;
            if (strcmp(format, "flat") && strcmp(format, "folded")) {
                fprintf(stderr, "tosk-run: --profile-format %s: not a format: give flat or folded\n", format);
                return statusUsage;
            }
        } else if (!strncmp(option, "--profile-rate=", 15)) {
            char *end;
            unsigned long hz = strtoul(option + 15, &end, 10);
            if (end == option + 15 || *end || option[15] == '-' || !hz || hz > highestRate) {
                fprintf(stderr, "tosk-run: --profile-rate %s: not a rate: give 1 to %u samples a second\n",
                        option + 15, highestRate);
                return statusUsage;
            }
            rate = static_cast<unsigned>(hz);
        } else if (!strcmp(option, "--heap") || !strncmp(option, "--heap=", 7)) {
            heap = option[6] ? option + 7 : argv[++first];
            if (!heap) {
                fprintf(stderr, "tosk-run: --heap needs a size\n%s", usage);
                return statusUsage;
            }
            if (int status = refuseHeapSize(heap, &heapLength))
                return status;
        } else {
            return standalone(option, argc == 2);
        }
    }
    if (first >= argc) {
        fprintf(stderr, "tosk-run: no program named\n%s", usage);
        return statusUsage;
    }
    if ((format || rate) && !profileTo) {
        fprintf(stderr, "tosk-run: %s needs --profile\n%s", format ? "--profile-format" : "--profile-rate", usage);
        return statusUsage;
    }
    if (traceTo && profileTo) {
        fprintf(stderr, "tosk-run: --trace and --profile cannot be used together: the profile would measure "
                        "the trace\n%s", usage);
        return statusUsage;
    }

    const char *program = argv[first];
    int bad = 0;
    services::Join joined = services::joinCommand(program, argc - first - 1, argv + first + 1, &bad);
    if (joined != services::Join::done)
        return refuseCommand(program, joined, bad);
    if (int status = refuseFile(program))
        return status;

    if (heap)
        if (int status = sizeHeap(heap, heapLength))
            return status;
    void *area = calloc(1, programAreaSize);
    if (!area) {
        say(program, "not enough memory for the program area");
        return statusCannotRun;
    }
    GuestEntry entry;
    aout::Header header;
    exeload::Outcome loaded = exeload::loadFile(&entry, program, &area, &header);
    if (loaded.failure != Failure::none)
        return refuseLoad(program, loaded);
    const char *builtFor = aout::machineName(aout::machineOf(header.info));
    if (builtFor && aout::machineOf(header.info) != aout::machineHere)
        return refuseForeign(program, builtFor);
    HostServices *table = &services::table;
    if (traceTo) {
        int fd = *traceTo ? openOutput(traceTo, "trace") : 2;
        if (fd < 0)
            return statusUsage;
        table = trace::table(fd, *traceTo ? traceTo : "standard error", openCause, area, programAreaSize);
    }
    if (!profileTo)
        return runGuest(entry, program, area, header, table);
    return profiled(entry, program, area, header, profileTo, rate ? rate : defaultRate,
                    format && !strcmp(format, "folded") ? profile::Format::folded : profile::Format::flat);
}
