// tosk-aoutdump file.exe...: prints each a.out image's header fields and
// relocation records, for debugging guests.
#include <iostream>

#include "aoutfile.h"

int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage: tosk-aoutdump file.exe...\n";
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; i++) {
        try {
            tools::dumpAout(tools::readAout(tools::readFile(argv[i]), argv[i]), argv[i], std::cout);
        } catch (const tools::Error &e) {
            std::cout.flush();
            std::cerr << "tosk-aoutdump: " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
