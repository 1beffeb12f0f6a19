/*
 * Tests the Hex bit, which digits and A to F in either case carry.
 */
#include <ctype.h>
#include "classes.h"

extern "C" int isxdigit(int c) { return ctype::is(c, ctype::Hex); }
