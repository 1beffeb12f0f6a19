// tosk-aoutdump file.exe...: prints each a.out image's header fields and
// relocation records, for debugging guests.
//   tosk-aoutdump --syms file.exe            its symbols, as nm prints them
//   tosk-aoutdump --addr OFFSET file.exe     the symbol an image offset lies in
//   tosk-aoutdump --addr ADDRESS --base AREA file.exe   the same for an address
//                                            of a program loaded at AREA
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tools/aoutfile.h"
#include "tools/command.h"

namespace {

// Turns the command line into one of three modes, then reads each named file into an image and
// prints from it: the whole dump, the symbol list, or the symbol at one offset. Options are
// settled before a file is opened, so a usage error produces no partial output. A file that fails
// is reported while the rest still run.
const tools::Command command = {
    "tosk-aoutdump",
    "usage: tosk-aoutdump file.exe...\n"
    "       tosk-aoutdump --syms file.exe\n"
    "       tosk-aoutdump --addr OFFSET [--base AREA] file.exe\n"
    "       tosk-aoutdump --help | --version\n",
    "Shows what a tosk guest image holds: without options, the a.out header's\n"
    "fields and every relocation record with the word it names.\n"
    "\n"
    "  --syms         list the image's symbols, as nm does\n"
    "  --addr OFFSET  name the symbol that OFFSET into the image lies in\n"
    "  --base AREA    with --addr: OFFSET is an address of the program loaded at\n"
    "                 AREA, as a fault report gives it\n"
    "  --help         print this text\n"
    "  --version      print the version\n",
    TOSK_VERSION,
};

// Base 0 lets the prefix choose the radix: "0x10" gives 16 and "010" gives 8. The whole string
// must be used up, so "12k" and an empty argument are refused; v is overwritten even then.
bool number(const char *s, unsigned long long &v)
{
    char *end;
    v = std::strtoull(s, &end, 0);
    return *s && !*end;
}

}  // namespace

int main(int argc, char **argv)
{
    if (auto status = tools::standardOption(command, argc, argv))
        return *status;
    enum { dump, syms, addr } mode = dump;
    unsigned long long address = 0, base = 0;
    int i = 1;
    if (argc > 1 && !std::strcmp(argv[1], "--syms")) {
        mode = syms;
        i = 2;
    } else if (argc > 1 && !std::strcmp(argv[1], "--addr")) {
        if (argc < 3 || !number(argv[2], address))
            return tools::usageError(command, "--addr needs an offset");
        mode = addr;
        i = 3;
        if (argc > 3 && !std::strcmp(argv[3], "--base")) {
            // Refusing a base above the address keeps the later subtraction from wrapping below
            // zero.
            if (argc < 5 || !number(argv[4], base) || base > address)
                return tools::usageError(command, "--base needs an address no larger than --addr's");
            i = 5;
        }
    }
    // Options count only at the front, so "--addr 8 file.exe --base 4" stops here with --base as
    // unknown.
    for (int j = i; j < argc; j++)
        if (argv[j][0] == '-')
            return tools::usageError(command, std::string("unknown option ") + argv[j]);
    if (i >= argc)
        return tools::usageError(command, "no file named");
    if (mode != dump && i + 1 != argc)
        return tools::usageError(command, "--syms and --addr take one file");
    int status = 0;
    for (; i < argc; i++) {
        try {
            auto image = tools::readAout(tools::readFile(argv[i]), argv[i]);
            if (mode == dump) {
                tools::dumpAout(image, argv[i], std::cout);
            } else if (mode == syms) {
                tools::dumpSymbols(image, std::cout);
            } else {
                // With --addr 0x5010 --base 0x5000 the lookup gets 0x10; without --base, base is 0
                // and the address is the offset itself.
                std::string at = tools::symbolAt(image, static_cast<uint32_t>(address - base));
                // Thrown so that the handler below reports it and sets the exit status, as for an
                // unreadable file.
                if (at.empty())
                    throw tools::Error(std::string(argv[i]) + ": no symbol at or below that offset" +
                                       (image.symbols.empty() ? " (the image has no symbols)" : ""));
                std::cout << at << '\n';
            }
        } catch (const tools::Error &e) {
            // Keeps earlier dumps ahead of the message when both streams go to one terminal.
            std::cout.flush();
            std::cerr << command.name << ": " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
