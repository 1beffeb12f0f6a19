// a.out OMAGIC images on the build machine: build, read back, print.
#ifndef TOSK_TOOLS_AOUTFILE_H
#define TOSK_TOOLS_AOUTFILE_H

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "loader/aout.h"

namespace tools {

// A failure that names its file; the tools print it and exit 1.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A symbol of the image: its a.out type (aout::symText and the others) and
// its offset from the image's start.
struct NamedSymbol {
    std::string name;
    uint8_t type;
    uint32_t value;
    bool operator==(const NamedSymbol &) const = default;
};

struct AoutImage {
    uint16_t magic = aout::omagic;
    uint8_t machine = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> text;
    std::vector<uint8_t> data;
    uint32_t bss = 0;
    uint32_t entry = 0;
    std::vector<aout::Reloc> textRelocs;
    std::vector<aout::Reloc> dataRelocs;
    std::vector<NamedSymbol> symbols;  // in address order
};

std::vector<uint8_t> writeAout(const AoutImage &image);

// Reads an OMAGIC image whose tables all lie inside the file; throws Error.
AoutImage readAout(std::span<const uint8_t> file, const std::string &name);

// Prints the header fields and every relocation record.
void dumpAout(const AoutImage &image, const std::string &name, std::ostream &out);

// Prints the symbols as nm does: value, type letter, name.
void dumpSymbols(const AoutImage &image, std::ostream &out);

// The symbol that an image offset lies in, as "name+0x24", or "" when no
// symbol lies at or below it.
std::string symbolAt(const AoutImage &image, uint32_t offset);

std::vector<uint8_t> readFile(const std::string &name);
void writeFile(const std::string &name, std::span<const uint8_t> bytes);

} // namespace tools

#endif
