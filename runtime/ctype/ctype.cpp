// Character classes of the C locale from one table of class bits. Bytes
// above 127 belong to no class. Any argument outside 0 to 255 (EOF among
// them) is in no class rather than an index outside the table.
#include <ctype.h>

namespace {

enum : unsigned short {
    Upper = 1 << 0,
    Lower = 1 << 1,
    Digit = 1 << 2,
    Hex = 1 << 3,
    Space = 1 << 4,
    Blank = 1 << 5,
    Punct = 1 << 6,
    Cntrl = 1 << 7,
    Print = 1 << 8,
    Alpha = Upper | Lower,
    Alnum = Alpha | Digit,
    Graph = Alnum | Punct,
};

struct Table {
    unsigned short bits[256];
};

constexpr Table classes = [] {
    Table t{};
    for (int c = 0; c < 128; c++) {
        unsigned short b = 0;
        if (c >= 'A' && c <= 'Z')
            b |= Upper;
        else if (c >= 'a' && c <= 'z')
            b |= Lower;
        else if (c >= '0' && c <= '9')
            b |= Digit;
        else if (c > ' ' && c < 127)
            b |= Punct;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            b |= Hex;
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            b |= Space;
        if (c == ' ' || c == '\t')
            b |= Blank;
        if (c < ' ' || c == 127)
            b |= Cntrl;
        else
            b |= Print;
        t.bits[c] = b;
    }
    return t;
}();

int is(int c, unsigned mask)
{
    return static_cast<unsigned>(c) < 256 && (classes.bits[c] & mask) != 0;
}

}  // namespace

extern "C" {
int isalnum(int c) { return is(c, Alnum); }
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
int isxdigit(int c) { return is(c, Hex); }
int tolower(int c) { return is(c, Upper) ? c - 'A' + 'a' : c; }
int toupper(int c) { return is(c, Lower) ? c - 'a' + 'A' : c; }
}
