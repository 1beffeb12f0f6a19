// The size of the table of streams that fopen fills (__userFiles), in a
// header of its own: code that cannot include the library's stdio, such as
// the loader's fuzz harness, takes it from here.
#ifndef _TOSK_USERFILES_H
#define _TOSK_USERFILES_H

namespace stream {
constexpr int userSlots = 253;
}

#endif
