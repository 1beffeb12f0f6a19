// tosk-aoutdump file.exe...: prints each a.out image's header fields and
// relocation records, for debugging guests.
//   tosk-aoutdump --syms file.exe            its symbols, as nm prints them
//   tosk-aoutdump --addr OFFSET file.exe     the symbol an image offset lies in
//   tosk-aoutdump --addr ADDRESS --base AREA file.exe   the same for an address
//                                            of a program loaded at AREA
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "aoutfile.h"

namespace {

const char usage[] = "usage: tosk-aoutdump file.exe...\n"
                     "       tosk-aoutdump --syms file.exe\n"
                     "       tosk-aoutdump --addr OFFSET [--base AREA] file.exe\n";

bool number(const char *s, unsigned long long &v)
{
    char *end;
    v = std::strtoull(s, &end, 0);
    return *s && !*end;
}

}  // namespace

int main(int argc, char **argv)
{
    enum { dump, syms, addr } mode = dump;
    unsigned long long address = 0, base = 0;
    int i = 1;
    if (argc > 1 && !std::strcmp(argv[1], "--syms")) {
        mode = syms;
        i = 2;
    } else if (argc > 2 && !std::strcmp(argv[1], "--addr") && number(argv[2], address)) {
        mode = addr;
        i = 3;
        if (argc > 4 && !std::strcmp(argv[3], "--base")) {
            if (!number(argv[4], base) || base > address) {
                std::cerr << "tosk-aoutdump: --base must be a number no larger than the address\n" << usage;
                return 2;
            }
            i = 5;
        }
    }
    if (i >= argc || argv[i][0] == '-' || (mode != dump && i + 1 != argc)) {
        std::cerr << usage;
        return 2;
    }
    int status = 0;
    for (; i < argc; i++) {
        try {
            auto image = tools::readAout(tools::readFile(argv[i]), argv[i]);
            if (mode == dump) {
                tools::dumpAout(image, argv[i], std::cout);
            } else if (mode == syms) {
                tools::dumpSymbols(image, std::cout);
            } else {
                std::string at = tools::symbolAt(image, static_cast<uint32_t>(address - base));
                if (at.empty())
                    throw tools::Error(std::string(argv[i]) + ": no symbol at or below that offset" +
                                       (image.symbols.empty() ? " (the image has no symbols)" : ""));
                std::cout << at << '\n';
            }
        } catch (const tools::Error &e) {
            std::cout.flush();
            std::cerr << "tosk-aoutdump: " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
