// Directory services: a find-first/find-next search of the current directory
// that leaves each entry's names in the one DTA, and the directory operations,
// which return the kernel's result unchanged.
#include <string.h>
#include "services/services.h"
#include "sys/syscall.h"

namespace {

constexpr unsigned batchSize = 500;

KelDTA theDta;

// One search for the whole process, shared by every guest.
struct Search {
    bool open;  // a descriptor is open and the search has not ended
    int fd;
    int fill;   // bytes of records in buffer; 0 when used up
    unsigned position;
    char buffer[batchSize];
} search;

void endSearch()
{
    if (search.open)
        __close(search.fd);
    search.open = false;
    search.fill = 0;
    search.position = 0;
}

// Hands out the next entry: 0 with its names in the DTA, or 1 at the end of
// the directory. A failed read ends the search as the end would.
int step()
{
    if (!search.open)
        return 1;
    if (search.fill == 0) {
        int n = __getdents(search.fd, search.buffer, batchSize);
        if (n <= 0) {
            endSearch();
            return 1;
        }
        search.fill = n;
    }
    const linux_dirent *d = reinterpret_cast<const linux_dirent *>(search.buffer + search.position);
    strncpy(theDta.short_name, d->d_name, sizeof theDta.short_name);
    theDta.short_name[sizeof theDta.short_name - 1] = 0;
    strncpy(theDta.long_name, d->d_name, sizeof theDta.long_name);
    theDta.long_name[sizeof theDta.long_name - 1] = 0;

    search.position += d->d_reclen;
    if (search.position >= static_cast<unsigned>(search.fill)) {
        search.fill = 0;
        search.position = 0;
    }
    return 0;
}

}  // namespace

extern "C" {

KelDTA *KelGetDTA(void) { return &theDta; }

// The two arguments are not examined: every entry of the current directory
// is delivered, "." and ".." included, in the kernel's order.
int KelFindFirst(unsigned long, unsigned long)
{
    endSearch();  // an earlier search that did not reach its end
    int fd = __open(".", O_RDONLY, 0);
    if (fd < 0)
        return 1;
    search.fd = fd;
    search.open = true;
    return step();
}

int KelFindNext(void) { return step(); }

int KelChangeDir(const char *path) { return __chdir(path); }
int KelMakeDir(const char *path) { return __mkdir(path, 0777); }
int KelRemoveDir(const char *path) { return __rmdir(path); }

}
