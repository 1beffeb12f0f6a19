#include <stdio.h>
#include <string.h>

namespace {

char name[] = "ZZZZZZZA.$$$";
constexpr int last = 7;  // the character that changes on every call

}  // namespace

// The first eight characters count upward in base 36 over 0-9A-Z, lowest
// digit last: B, C, ... Z at index 7, then the carry turns ZZZZZZZZ into
// 00000000, 00000001, ... So every name keeps its 12 printable characters and
// none repeats within 36^8 calls.
extern "C" char *tmpnam(char *s)
{
    for (int i = last; i >= 0; i--) {
        char &c = name[i];
        if (c != 'Z') {
            c = c == '9' ? 'A' : c + 1;
            break;
        }
        c = '0';
    }
    if (!s)
        return name;
    memcpy(s, name, sizeof name);
    return s;
}
