// The ELF-to-a.out converter: a guest linked at address 0 with `ld -q`
// becomes an OMAGIC image with one record per absolute 32-bit word.
#ifndef TOSK_TOOLS_ELF2AOUT_H
#define TOSK_TOOLS_ELF2AOUT_H

#include <string>
#include <vector>

#include "tools/aoutfile.h"

namespace tools {

// Converts a linked ELF32 file for ARM or i386; throws Error naming `name`.
// Advice that does not stop the conversion goes to `warnings`.
AoutImage elfToAout(std::span<const uint8_t> elf, const std::string &name,
                    std::vector<std::string> &warnings);

} // namespace tools

#endif
