/*
 * Picks one of two constant texts, which callers must not write to.
 */
#include <string.h>

namespace {

constexpr char noError[] = "No error has occurred\n";
constexpr char someError[] = "An error has occurred\n";

}  // namespace

extern "C" char *strerror(int n) { return const_cast<char *>(n ? someError : noError); }
