#include "internal/stream.h"

using namespace stream;

extern "C" {

void clearerr(FILE *f) { f->flags &= ~(atEof | failed); }
int feof(FILE *f) { return (f->flags & atEof) != 0; }
int ferror(FILE *f) { return (f->flags & failed) != 0; }

}
