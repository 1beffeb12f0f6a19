#include <stdio.h>

// A buffer of BUFSIZ bytes, or none.
extern "C" void setbuf(FILE *f, char *buf) { setvbuf(f, buf, buf ? _IOFBF : _IONBF, BUFSIZ); }
