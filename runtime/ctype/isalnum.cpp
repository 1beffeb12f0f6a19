/*
 * One shared bit with Alnum is enough, so letters and digits give 1.
 */
#include <ctype.h>
#include "classes.h"

extern "C" int isalnum(int c) { return ctype::is(c, ctype::Alnum); }
