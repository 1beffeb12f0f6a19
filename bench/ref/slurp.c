/* A floor for loading an image: reads the file named by its argument into
 * fresh memory that it has never touched, as a loader must, and nothing else. */
#include <fcntl.h>
#include <unistd.h>

static char area[16 << 20];

int main(int argc, char **argv)
{
    int fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    if (fd < 0)
        return 1;
    size_t used = 0;
    ssize_t n;
    while (used < sizeof area && (n = read(fd, area + used, sizeof area - used)) > 0)
        used += n;
    return used == sizeof area || n < 0;
}
