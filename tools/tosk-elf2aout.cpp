// tosk-elf2aout [-s] [--name NAME] in.elf out.exe: writes a guest linked with
// `ld -q` as an OMAGIC a.out image for the host's loader, with the program's
// symbols behind the relocation tables unless -s strips them.
#include <cstring>
#include <iostream>

#include "tools/command.h"
#include "tools/elf2aout.h"

namespace {

const tools::Command command = {
    "tosk-elf2aout",
    "usage: tosk-elf2aout [-s] [--name NAME] input.elf output.exe\n"
    "       tosk-elf2aout --help | --version\n",
    "Converts a tosk guest linked with ld -q (as tosk-cc --elf writes it) into\n"
    "the OMAGIC a.out image that tosk loads: text, data, one relocation record\n"
    "for each absolute 32-bit word, and the program's symbols.\n"
    "\n"
    "  -s           leave the symbols out of the image\n"
    "  --name NAME  call the input NAME in messages (tosk-cc gives the program\n"
    "               it builds)\n"
    "  --help       print this text\n"
    "  --version    print the version\n",
    TOSK_VERSION,
};

}  // namespace

int main(int argc, char **argv)
{
    if (auto status = tools::standardOption(command, argc, argv))
        return *status;
    bool strip = false;
    const char *name = nullptr;
    int i = 1;
    // Stops at the first argument without a dash, so options must precede the files: "in.elf
    // out.exe -s" counts as three files and is refused.
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (!std::strcmp(argv[i], "-s"))
            strip = true;
        else if (!std::strcmp(argv[i], "--name") && i + 1 < argc)
            name = argv[++i];
        else if (!std::strcmp(argv[i], "--name"))
            return tools::usageError(command, "--name needs a value");
        else
            return tools::usageError(command, std::string("unknown option ") + argv[i]);
    }
    if (argc - i != 2)
        return tools::usageError(command, argc - i < 2 ? "an input and an output file are needed"
                                                         : "too many files: one input, one output");
    const char *input = argv[i], *output = argv[i + 1];
    // Only messages use this name; the file is still opened by its real path.
    std::string shown = name ? name : input;
    try {
        std::vector<std::string> warnings;
        auto image = tools::elfToAout(tools::readFile(input), shown, warnings);
        // Reached only when the conversion succeeds; if it throws, warnings gathered so far are
        // not printed.
        for (const std::string &w : warnings)
            std::cerr << command.name << ": warning: " << shown << ": " << w << '\n';
        if (strip)
            image.symbols.clear();
        // The image is fully built before writeFile is called, so a failed conversion leaves an
        // existing output file untouched.
        tools::writeFile(output, tools::writeAout(image));
    } catch (const tools::Error &e) {
        std::cerr << command.name << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
