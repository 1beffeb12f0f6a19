// tosk-elf2aout [-s] in.elf out.exe: writes a guest linked with `ld -q` as an
// OMAGIC a.out image for the host's loader, with the program's symbols
// behind the relocation tables unless -s strips them.
#include <cstring>
#include <iostream>

#include "elf2aout.h"

int main(int argc, char **argv)
{
    bool strip = argc > 1 && !std::strcmp(argv[1], "-s");
    if (strip) {
        argc--;
        argv++;
    }
    if (argc != 3 || argv[1][0] == '-') {
        std::cerr << "usage: tosk-elf2aout [-s] input.elf output.exe\n";
        return 2;
    }
    try {
        std::vector<std::string> warnings;
        auto image = tools::elfToAout(tools::readFile(argv[1]), argv[1], warnings);
        for (const std::string &w : warnings)
            std::cerr << "tosk-elf2aout: warning: " << argv[1] << ": " << w << '\n';
        if (strip)
            image.symbols.clear();
        tools::writeFile(argv[2], tools::writeAout(image));
    } catch (const tools::Error &e) {
        std::cerr << "tosk-elf2aout: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
