#include <ctype.h>
#include "ctype/classes.h"

extern "C" int isxdigit(int c) { return ctype::is(c, ctype::Hex); }
