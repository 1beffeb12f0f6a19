// tosk-elf2aout in.elf out.exe: writes a guest linked with `ld -q` as an
// OMAGIC a.out image for the host's loader.
#include <iostream>

#include "elf2aout.h"

int main(int argc, char **argv)
{
    if (argc != 3 || argv[1][0] == '-') {
        std::cerr << "usage: tosk-elf2aout input.elf output.exe\n";
        return 2;
    }
    try {
        std::vector<std::string> warnings;
        auto image = tools::elfToAout(tools::readFile(argv[1]), argv[1], warnings);
        for (const std::string &w : warnings)
            std::cerr << "tosk-elf2aout: warning: " << argv[1] << ": " << w << '\n';
        tools::writeFile(argv[2], tools::writeAout(image));
    } catch (const tools::Error &e) {
        std::cerr << "tosk-elf2aout: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
