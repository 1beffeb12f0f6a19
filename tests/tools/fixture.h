// Fixtures for the converter's tests: guests built from small sources with
// tosk-cc at test time, and a plain ELF reader that serves as the oracle.
#ifndef TOSK_TESTS_TOOLS_FIXTURE_H
#define TOSK_TESTS_TOOLS_FIXTURE_H

#include <elf.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/aoutfile.h"

namespace fixture {

// Every target's name, from the list in loader/aout.h.
inline constexpr auto arches = [] {
    std::array<const char *, std::size(aout::targets)> names{};
    for (size_t i = 0; i < names.size(); i++)
        names[i] = aout::targets[i].name;
    return names;
}();

// Links `source` (C) for `arch` with `tosk-cc --elf -nostartfiles -O1 flags`
// and returns the ELF file; the build is cached. Fails the test and returns
// nothing when tosk-cc fails.
std::vector<uint8_t> elf(const std::string &arch, const std::string &source,
                         const std::string &flags = "");

// Runs tosk-cc with `args` on `source`; returns its exit status and the
// bytes of the output file `out` (empty if none).
int toskcc(const std::string &arch, const std::string &source, const std::string &args,
           const std::string &out, std::vector<uint8_t> &bytes, std::string &errors);

// The converter's result: the image and its warnings, or the error message.
struct Result {
    std::optional<tools::AoutImage> image;
    std::string error;
    std::vector<std::string> warnings;
};
Result convert(std::span<const uint8_t> elf, const std::string &name = "guest.elf");

// An independent look at an ELF file's sections and symbols.
class Elf {
public:
    explicit Elf(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::vector<uint8_t> &bytes() { return bytes_; }
    const Elf32_Ehdr &header() const { return *reinterpret_cast<const Elf32_Ehdr *>(bytes_.data()); }
    // File offset of section `name`'s header.
    size_t headerOffset(const std::string &name) const;
    const Elf32_Shdr &section(const std::string &name) const;
    std::span<const uint8_t> contents(const std::string &name) const;
    uint32_t symbol(const std::string &name) const;
    bool has(const std::string &name) const;

private:
    std::vector<uint8_t> bytes_;
};

void poke16(std::vector<uint8_t> &bytes, size_t offset, uint16_t value);
void poke32(std::vector<uint8_t> &bytes, size_t offset, uint32_t value);
uint32_t peek32(std::span<const uint8_t> bytes, size_t offset);

} // namespace fixture

#endif
