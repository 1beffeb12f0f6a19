#include "tools/command.h"

#include <cstring>
#include <iostream>

namespace tools {

int usageError(const Command &command, const std::string &why)
{
    std::cerr << command.name << ": " << why << '\n' << command.usage;
    return usageStatus;
}

std::optional<int> standardOption(const Command &command, int argc, char **argv)
{
    // strcmp gives 0 for a match, so two nonzero results mean that argv[1] is neither option.
    if (argc < 2 || (std::strcmp(argv[1], "--help") && std::strcmp(argv[1], "--version")))
        return std::nullopt;
    if (argc > 2)
        return usageError(command, std::string(argv[1]) + " takes no arguments");
    if (!std::strcmp(argv[1], "--help"))
        std::cout << command.usage << '\n' << command.help;
    else
        std::cout << command.name << ' ' << command.version << '\n';
    return 0;
}

} // namespace tools
