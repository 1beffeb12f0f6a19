#include <ctype.h>
#include "ctype/classes.h"

extern "C" int isalnum(int c) { return ctype::is(c, ctype::Alnum); }
