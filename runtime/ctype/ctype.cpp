// The character classes of the C locale, the case mappings, and X/Open's
// seven-bit test and mask.
#include <ctype.h>
#include "ctype/classes.h"

using namespace ctype;

extern "C" {
int isalpha(int c) { return is(c, Alpha); }
int isblank(int c) { return is(c, Blank); }
int iscntrl(int c) { return is(c, Cntrl); }
int isdigit(int c) { return is(c, Digit); }
int isgraph(int c) { return is(c, Graph); }
int islower(int c) { return is(c, Lower); }
int isprint(int c) { return is(c, Print); }
int ispunct(int c) { return is(c, Punct); }
int isspace(int c) { return is(c, Space); }
int isupper(int c) { return is(c, Upper); }
int tolower(int c) { return is(c, Upper) ? c - 'A' + 'a' : c; }
int toupper(int c) { return is(c, Lower) ? c - 'a' + 'A' : c; }
int isascii(int c) { return static_cast<unsigned>(c) < 128; }
int toascii(int c) { return c & 0x7f; }
}
