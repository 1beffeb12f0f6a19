#include <limits.h>
#include <locale.h>

// The C locale's values: a decimal point and nothing else.
namespace {
char empty[] = "";
char point[] = ".";
lconv c = {point, empty, empty, empty, empty, empty, empty, empty, empty, empty,
           CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX,
           CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX, CHAR_MAX};
}

extern "C" struct lconv *localeconv(void) { return &c; }
