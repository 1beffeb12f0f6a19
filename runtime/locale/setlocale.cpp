#include <locale.h>

namespace {
char name[] = "C";
}

// Only the "C" locale exists; asking for it, for "" (the native locale) or
// querying with null all give it, whatever the category.
extern "C" char *setlocale(int, const char *locale)
{
    if (!locale || !locale[0] || (locale[0] == 'C' && !locale[1]))
        return name;
    return nullptr;
}
