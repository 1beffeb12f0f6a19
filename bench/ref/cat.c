/* The reference for loading an image: reads the file named by its argument
 * to standard output in 128 KiB blocks, as cat does, with read and write. */
#include <fcntl.h>
#include <unistd.h>

static char block[128 * 1024];

int main(int argc, char **argv)
{
    int fd = argc > 1 ? open(argv[1], O_RDONLY) : -1;
    if (fd < 0)
        return 1;
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
        if (write(1, block, n) != n)
            return 1;
    return n < 0;
}
