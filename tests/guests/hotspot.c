/* hotspot: a guest whose time is known by construction, for the profile's
 * tests. Each round runs hot(), a loop of most of the run, then warm(), one
 * a quarter as long, then strlen (a service) over a long string a number
 * of times: together about a third of hot's time on i386.
 *
 * usage: hotspot ROUNDS [CALLS [LENGTH]]
 * CALLS of strlen a round, 16 unless given, over a string of about LENGTH
 * bytes (64 KiB unless given: short strings make the calls themselves, the
 * guest's trampolines included, weigh more). It prints a checksum, the same
 * for the same arguments. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char text[1 << 16];
static unsigned long sink;

__attribute__((noinline)) static unsigned long hot(unsigned long x, unsigned long n)
{
    for (unsigned long i = 0; i < n; i++)
        x = x * 1103515245 + 12345;
    return x;
}

__attribute__((noinline)) static unsigned long warm(unsigned long x, unsigned long n)
{
    for (unsigned long i = 0; i < n; i++)
        x = (x ^ (x >> 7)) * 69069 + 1;
    return x;
}

int main(int argc, char **argv)
{
    unsigned long rounds = argc > 1 ? strtoul(argv[1], NULL, 10) : 100;
    unsigned long calls = argc > 2 ? strtoul(argv[2], NULL, 10) : 16;
    unsigned long length = argc > 3 ? strtoul(argv[3], NULL, 10) : sizeof text - 1;
    memset(text, 'a', length < sizeof text - 8 ? length + 7 : sizeof text - 1);
    for (unsigned long r = 0; r < rounds; r++) {
        sink = hot(sink, 400000);
        sink = warm(sink, 100000);
        unsigned long sum = 0;  /* in a register: under qemu a store next to the code is dear */
        for (unsigned long c = 0; c < calls; c++)
            sum += strlen(text + (c & 7));
        sink += sum;
    }
    printf("%lu\n", sink);
    return 0;
}
