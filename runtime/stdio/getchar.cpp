#include <stdio.h>

// The same read as fgetc's: raw bytes, on the console too (fgets is the one
// that reads a typed line with echo and erasing).
extern "C" {
int getchar(void) { return fgetc(stdin); }
int getc(FILE *f) { return fgetc(f); }
}
