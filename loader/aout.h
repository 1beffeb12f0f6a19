// The a.out OMAGIC format as tosk uses it: a 32-byte header of eight
// little-endian words, text, data, then the text and data relocation tables.
#ifndef TOSK_LOADER_AOUT_H
#define TOSK_LOADER_AOUT_H

#include <stdint.h>

namespace aout {

struct Header {
    uint32_t info;    // magic in bits 0-15, machine type in 16-23, flags in 24-31
    uint32_t text;    // sizes in bytes
    uint32_t data;
    uint32_t bss;
    uint32_t syms;
    uint32_t entry;   // offset from the start of the image
    uint32_t trsize;  // relocation table sizes in bytes
    uint32_t drsize;
};
static_assert(sizeof(Header) == 32);

constexpr uint16_t omagic = 0407;
constexpr uint16_t nmagic = 0410;
constexpr uint16_t zmagic = 0413;
constexpr uint16_t qmagic = 0314;

// Every target: its name, the machine type of its images (byte 2 of the
// header) and the ELF machine of the programs they are converted from. The
// build passes the list from the targets' descriptions (mk/targets/) as
// TOSK_TARGETS, a TOSK_TARGET(name, machine, elfMachine) for each.
#ifndef TOSK_TARGETS
#error "the build defines TOSK_TARGETS (mk/targets.mk)"
#endif
struct Target {
    const char *name;
    uint8_t machine;
    uint16_t elfMachine;
};
#define TOSK_TARGET(name, machine, elfMachine) {name, machine, elfMachine},
constexpr Target targets[] = {TOSK_TARGETS};
#undef TOSK_TARGET

// The target a machine type names, or null for one of no target of ours.
constexpr const Target *targetOf(uint8_t machine)
{
    for (const Target &t : targets)
        if (t.machine == machine)
            return &t;
    return nullptr;
}

constexpr const char *machineName(uint8_t machine)
{
    const Target *t = targetOf(machine);
    return t ? t->name : nullptr;
}

constexpr uint8_t machineOf(uint32_t info) { return static_cast<uint8_t>(info >> 16); }

// The machine type of the target this code is built for, which its build
// passes (mk/target.mk).
#ifdef TOSK_MACHINE
constexpr uint8_t machineHere = TOSK_MACHINE;
#endif

// A relocation record: the offset of the word to patch within its segment,
// then an information word whose low 24 bits name the segment the word
// points into and whose top byte holds the kind.
struct Reloc {
    uint32_t address;
    uint32_t info;
};
static_assert(sizeof(Reloc) == 8);

// The only kind that is applied: a 32-bit word (length code 2), not
// pc-relative, not external. The loader adds the load address to it.
constexpr uint8_t relocWord = 0x04;
constexpr uint32_t relocKindShift = 24;

// A symbol table record, the classic nlist: the name's offset into the
// string table, the type, two bytes no one reads, and the value, an offset
// from the image's start. The string table follows the symbol table and
// begins with its own length, those four bytes included. The loader never
// reads either: they are for the tools and the fault report.
struct Symbol {
    uint32_t name;
    uint8_t type;
    uint8_t other;
    uint16_t desc;
    uint32_t value;
};
static_assert(sizeof(Symbol) == 12);

// Symbol types: the segment, with symExternal for a global symbol.
constexpr uint8_t symText = 0x04, symData = 0x06, symBss = 0x08, symExternal = 0x01;
constexpr uint32_t stringsHead = 4;  // the string table's length word

// Segment numbers of local records.
constexpr uint32_t segAbs = 2;
constexpr uint32_t segText = 4;
constexpr uint32_t segData = 6;
constexpr uint32_t segBss = 8;

} // namespace aout

#endif
