// The class table of the C locale behind <ctype.h>: one set of class bits per
// byte. Bytes above 127 belong to no class. Any argument outside 0 to 255
// (EOF among them) is in no class rather than an index outside the table.
#ifndef _TOSK_CTYPE_CLASSES_H
#define _TOSK_CTYPE_CLASSES_H

namespace ctype {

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

inline constexpr Table classes = [] {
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

inline int is(int c, unsigned mask)
{
    return static_cast<unsigned>(c) < 256 && (classes.bits[c] & mask) != 0;
}

}  // namespace ctype

#endif
