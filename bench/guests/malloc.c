/* 1,000,000 malloc/free pairs of mixed small sizes (8 to 520 bytes), with
 * 256 blocks live at any time so that the heap is not one block reused. */
#include <stdio.h>
#include <stdlib.h>

#define LIVE 256

int main(void)
{
    void *live[LIVE] = {0};
    unsigned x = 1;
    unsigned long sum = 0;
    for (int i = 0; i < 1000000; i++) {
        x = x * 1103515245u + 12345u;
        unsigned slot = (x >> 8) % LIVE;
        free(live[slot]);
        size_t size = 8 + (x >> 16) % 513;
        char *p = malloc(size);
        if (!p)
            return 1;
        p[0] = (char)i;
        sum += size;
        live[slot] = p;
    }
    for (int i = 0; i < LIVE; i++)
        free(live[i]);
    printf("%lu\n", sum);
    return 0;
}
