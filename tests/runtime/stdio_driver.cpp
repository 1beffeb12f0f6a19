// Driver for the end-to-end stdio tests: stdio_driver <sync fd> <step>...
// performs the steps, in order, on the standard streams.
//   o<text>  fputs to standard output        e<text>  fputs to standard error
//   r<n>     fwrite n bytes 'x' to standard output
//   fo fe fa fflush standard output, standard error, all streams
//   n        standard output unbuffered       g        fgets a line of standard input
//                                                      (echoed to standard output),
//                                                      fputs it to standard error
//   p        pause: one byte to the sync descriptor, then wait for one byte on descriptor 0
//   x<n>     exit(n)
#include <stdio.h>
#include <stdlib.h>
#include "sys/syscall.h"

namespace {

int syncFd;

void step(const char *a)
{
    static char block[20000];
    switch (a[0]) {
    case 'o': fputs(a + 1, stdout); break;
    case 'e': fputs(a + 1, stderr); break;
    case 'r':
        for (char &c : block)
            c = 'x';
        fwrite(block, 1, atoi(a + 1), stdout);
        break;
    case 'f': fflush(a[1] == 'o' ? stdout : a[1] == 'e' ? stderr : nullptr); break;
    case 'n': setvbuf(stdout, nullptr, _IONBF, 0); break;
    case 'g': {
        char line[100];
        if (fgets(line, sizeof line, stdin))
            fputs(line, stderr);
        break;
    }
    case 'p': {
        char c = 'p';
        __write(syncFd, &c, 1);
        __read(0, &c, 1);
        break;
    }
    case 'x': exit(atoi(a + 1));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    syncFd = argc > 1 ? atoi(argv[1]) : -1;
    for (int i = 2; i < argc; i++)
        step(argv[i]);
    return 0;
}
