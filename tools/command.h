// What every command of ours does with its command line: --help on standard
// output, --version, and a usage error on standard error with status 2.
#ifndef TOSK_TOOLS_COMMAND_H
#define TOSK_TOOLS_COMMAND_H

#include <optional>
#include <string>

namespace tools {

struct Command {
    const char *name;   // as the user types it: tosk-elf2aout
    const char *usage;  // the usage lines, each ending in a newline
    const char *help;   // what follows the usage in --help
    const char *version;
};

constexpr int usageStatus = 2;

// "name: why" and the usage on standard error; returns usageStatus.
int usageError(const Command &command, const std::string &why);

// When argv[1] is --help or --version: prints it and gives the status to exit
// with (usageStatus when more arguments follow).
std::optional<int> standardOption(const Command &command, int argc, char **argv);

} // namespace tools

#endif
