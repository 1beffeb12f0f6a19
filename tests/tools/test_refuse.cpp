// Inputs the converter refuses: programs it cannot express, and damaged or
// foreign files. Each refusal names the file and says why; none crashes.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/fixture.h"

using fixture::poke16;
using fixture::poke32;

namespace {

// The smallest program that gives the damage cases what they edit: code, a bss variable, and one
// data word holding an address, hence a .rel.data table with a record in it.
const char *const smallSource = R"(
#include <tosk.h>
int counter;
int *pointer = &counter;
int _start(HostServices *services) { return *pointer + (services != 0); }
)";

// Requires that no image comes back, that the message starts with the file's name, and that every
// phrase occurs somewhere in it. The ASSERT leaves only this helper, so a caller's loop goes on
// with its next case.
void expectRefused(const std::vector<uint8_t> &elf, const std::vector<std::string> &phrases,
                   const std::string &what)
{
    auto result = fixture::convert(elf);
    ASSERT_FALSE(result.image) << what << ": converted";
    EXPECT_EQ(result.error.rfind("guest.elf: ", 0), 0u) << what << ": " << result.error;
    for (const std::string &p : phrases)
        EXPECT_NE(result.error.find(p), std::string::npos) << what << ": '" << p << "' not in: " << result.error;
}

// Programs built by the real toolchain that a.out cannot carry.
struct BuildCase {
    const char *arch;  // nullptr: both
    const char *what;
    const char *source;
    // Extra options for the build, empty when the source alone brings about the refusal.
    const char *flags;
    // Fragments of the message, all of which must be present; their order does not matter.
    std::vector<std::string> phrases;
};

const BuildCase buildCases[] = {
    {"arm", "movw/movt address pair in Thumb code",
     "int x; int *f(void) { return &x; } int _start(void *s) { return *f(); }", "-mno-word-relocations",
     {"section .text offset 0x0 (in f+0x0)", "relocation R_ARM_THM_MOVW_ABS_NC",
      "ARM code must be compiled with -mword-relocations"}},
    {"arm", "movw/movt address pair in ARM code",
     "int x; int *f(void) { return &x; } int _start(void *s) { return *f(); }",
     "-marm -mno-word-relocations", {"(in f+0x0)", "R_ARM_MOVW_ABS_NC", "-mword-relocations"}},
    {"arm", "position-independent code",
     "int x; int *f(void) { return &x; } int _start(void *s) { return *f(); }", "-fpic",
     {"R_ARM_GOT_BREL", "-fno-pic"}},
    {nullptr, "a section of its own",
     "__attribute__((section(\".mysec\"))) int tagged = 1; int _start(void *s) { return tagged; }", "",
     {"section .mysec lies outside text, data and bss"}},
    {nullptr, "a constructor",
     "int v; __attribute__((constructor)) static void early(void) { v = 1; } "
     "int _start(void *s) { return v; }", "",
     {"section .init_array lies outside text, data and bss"}},
    // tosk-cc makes thread-local data ordinary; undone, it is the compiler's.
    {nullptr, "thread-local data", "#undef __thread\n__thread int t; int _start(void *s) { return t; }", "",
     {"section .tbss lies outside text, data and bss"}},
    {nullptr, "a bss larger than the program area",
     "char big[4999990]; int _start(void *s) { return big[(int)s]; }", "",
     {"is larger than the host's program area of 5000000 bytes"}},
    {nullptr, "text not linked at 0", "int _start(void *s) { return 0; }", "-Wl,-Ttext=0x1000",
     {"text linked at 0x1000, not at address 0"}},
};

TEST(Refuse, ProgramsThatAoutCannotCarry)
{
    for (const BuildCase &c : buildCases)
        for (const char *arch : fixture::arches) {
            // Cases bound to one target are skipped for the other. The std::string makes this a
            // comparison of characters; two plain const char pointers would compare addresses.
            if (c.arch && std::string(c.arch) != arch)
                continue;
            auto elf = fixture::elf(arch, c.source, c.flags);
            // Without this a source that fails to build would reach the converter as an empty file
            // and be refused for the wrong reason.
            ASSERT_FALSE(elf.empty()) << c.what;
            expectRefused(elf, c.phrases, std::string(arch) + ", " + c.what);
        }
}

// Uses the compiler's real unlinked output, while the damage table below only rewrites the type
// field of a linked file.
TEST(Refuse, AnObjectFile)
{
    for (const char *arch : fixture::arches) {
        std::vector<uint8_t> object;
        std::string errors;
        ASSERT_EQ(fixture::toskcc(arch, smallSource, "-c", ".o", object, errors), 0) << errors;
        expectRefused(object, {"object file, not a linked program"}, arch);
    }
}

// Damage done to a good ELF file of each target.
struct Damage {
    const char *what;
    // Edits the bytes in place. It receives the Elf wrapper rather than a plain vector because
    // many damages must look up a section before they can overwrite something.
    std::function<void(fixture::Elf &)> apply;
    std::vector<std::string> phrases;
};

// File offset of one field in a section's header, ready for poke32. It looks the section up in the
// current bytes, so it has to be called while the headers are still intact.
size_t field(const fixture::Elf &elf, const char *section, size_t offset)
{
    return elf.headerOffset(section) + offset;
}

// The first record of the data's relocation table: an absolute word.
size_t firstDataRecord(const fixture::Elf &elf)
{
    // A record is eight bytes, the word's offset first and the info word second, which is why the
    // users of this position add 4 to reach the symbol and type.
    return elf.section(".rel.data").sh_offset;
}

// Each entry breaks one thing in a file that otherwise converts, so its phrase shows which check
// caught it. Values close to 2^32, such as an offset of 0xffffff00, would wrap if offset and size
// were added in 32 bits and then look valid. Setting e_shstrndx to e_shnum tries the first index
// past the end.
const Damage damages[] = {
    {"empty file", [](fixture::Elf &e) { e.bytes().clear(); }, {"not an ELF file"}},
    {"text file", [](fixture::Elf &e) { e.bytes().assign({'h', 'e', 'l', 'l', 'o', '\n'}); },
     {"not an ELF file"}},
    {"truncated identification", [](fixture::Elf &e) { e.bytes().resize(10); },
     {"the ELF identification lies outside the file"}},
    {"truncated header", [](fixture::Elf &e) { e.bytes().resize(40); },
     {"the ELF header lies outside the file"}},
    {"64-bit class", [](fixture::Elf &e) { e.bytes()[EI_CLASS] = ELFCLASS64; }, {"64-bit ELF file"}},
    {"unknown class", [](fixture::Elf &e) { e.bytes()[EI_CLASS] = 7; }, {"unknown class 7"}},
    {"big-endian", [](fixture::Elf &e) { e.bytes()[EI_DATA] = ELFDATA2MSB; }, {"big-endian ELF file"}},
    {"another machine", [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_machine), EM_X86_64); },
     {"machine 62, which tosk does not serve"}},
    {"object file type", [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_type), ET_REL); },
     {"object file"}},
    {"shared object type", [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_type), ET_DYN); },
     {"not a linked program (ELF type 3)"}},
    {"no section headers", [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_shnum), 0); },
     {"no section headers"}},
    {"section header size", [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_shentsize), 64); },
     {"section headers of 64 bytes"}},
    {"truncated section headers", [](fixture::Elf &e) { e.bytes().resize(e.header().e_shoff + 20); },
     {"the section header table lies outside the file"}},
    {"section headers far away",
     [](fixture::Elf &e) { poke32(e.bytes(), offsetof(Elf32_Ehdr, e_shoff), 0xfffffff0); },
     {"the section header table lies outside the file"}},
    {"too many section headers",
     [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_shnum), 0xffff); },
     {"the section header table lies outside the file"}},
    {"section-name table index",
     [](fixture::Elf &e) { poke16(e.bytes(), offsetof(Elf32_Ehdr, e_shstrndx), e.header().e_shnum); },
     {"the section-name table does not exist"}},
    {"section name outside its table",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".text", offsetof(Elf32_Shdr, sh_name)), 0xffff); },
     {"a section name lies outside its string table"}},
    {"text contents past the end",
     [](fixture::Elf &e) {
         // The start is still inside the file, with four bytes left, so only a check of offset
         // plus size can notice that the contents run over.
         poke32(e.bytes(), field(e, ".text", offsetof(Elf32_Shdr, sh_offset)),
                static_cast<uint32_t>(e.bytes().size() - 4));
     },
     {"section .text lies outside the file"}},
    {"text contents offset wraps",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".text", offsetof(Elf32_Shdr, sh_offset)), 0xffffff00); },
     {"section .text lies outside the file"}},
    {"text size overlaps the data",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".text", offsetof(Elf32_Shdr, sh_size)), 0xfffffff0); },
     {"overlaps the text"}},
    {"bss size beyond the area",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".bss", offsetof(Elf32_Shdr, sh_size)), 0xffffffff); },
     {"is larger than the host's program area"}},
    {"relocations without a symbol table",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".rel.data", offsetof(Elf32_Shdr, sh_link)), 0); },
     {"relocation section .rel.data has no symbol table"}},
    {"relocations for a section that does not exist",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".rel.data", offsetof(Elf32_Shdr, sh_info)), 0xffff); },
     {"applies to a section that does not exist"}},
    {"relocation entry size",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".rel.data", offsetof(Elf32_Shdr, sh_entsize)), 12); },
     {"has entries of 12 bytes, not 8"}},
    {"relocation contents past the end",
     [](fixture::Elf &e) { poke32(e.bytes(), field(e, ".rel.data", offsetof(Elf32_Shdr, sh_size)), 0x7ffffff8); },
     {"section .rel.data lies outside the file"}},
    {"relocated word outside its section",
     [](fixture::Elf &e) { poke32(e.bytes(), firstDataRecord(e), 0xfffffffe); },
     {"a relocated word lies outside its section"}},
    {"relocation symbol beyond the table",
     [](fixture::Elf &e) {
         size_t info = firstDataRecord(e) + 4;
         // The info word has the symbol index in its upper 24 bits and the type in the low byte.
         // Filling the upper part gives index 16777215; keeping the type makes sure the complaint
         // is about the symbol.
         poke32(e.bytes(), info, 0xffffff00 | (fixture::peek32(e.bytes(), info) & 0xff));
     },
     {"names symbol 16777215, beyond the symbol table"}},
    {"relocation kind unknown",
     [](fixture::Elf &e) {
         size_t info = firstDataRecord(e) + 4;
         // The reverse of the case above: the symbol stays valid and only the type byte becomes
         // 200.
         poke32(e.bytes(), info, (fixture::peek32(e.bytes(), info) & ~0xffu) | 200);
     },
     {"relocation type 200 cannot be expressed in a.out"}},
    {"entry outside the text",
     [](fixture::Elf &e) {
         // The data begins where the text segment ends, so an address 0x100 beyond its start
         // cannot be in the text.
         poke32(e.bytes(), offsetof(Elf32_Ehdr, e_entry), e.section(".data").sh_addr + 0x100);
     },
     {"entry point", "lies outside the text"}},
};

TEST(Refuse, DamagedFiles)
{
    for (const char *arch : fixture::arches) {
        auto good = fixture::elf(arch, smallSource);
        ASSERT_FALSE(good.empty());
        // Proves that the starting point is good; otherwise the refusals below could come from
        // something other than the damage.
        ASSERT_TRUE(fixture::convert(good).image) << arch << ": the undamaged file converts";
        for (const Damage &d : damages) {
            // Every damage starts from a fresh copy, since some of them empty or shorten the file.
            fixture::Elf elf(good);
            d.apply(elf);
            expectRefused(elf.bytes(), d.phrases, std::string(arch) + ", " + d.what);
        }
    }
}

// A GOT entry would hold an absolute address that no relocation names.
TEST(Refuse, KindsNamedByTheirElfNames)
{
    // The numbers are the ELF type codes of the two names in the next array, matched by index, so
    // both arrays must keep the same order.
    const std::pair<const char *, uint8_t> kinds[] = {{"arm", 26}, {"i386", 3}};
    const char *names[] = {"R_ARM_GOT_BREL", "R_386_GOT32"};
    for (size_t i = 0; i < 2; i++) {
        fixture::Elf elf(fixture::elf(kinds[i].first, smallSource));
        size_t info = firstDataRecord(elf) + 4;
        // Swaps only the type byte and leaves offset and symbol alone. The message is then
        // expected to place the word at offset 0 of .data, where pointer is.
        poke32(elf.bytes(), info, (fixture::peek32(elf.bytes(), info) & ~0xffu) | kinds[i].second);
        expectRefused(elf.bytes(), {"section .data offset 0x0", names[i]}, kinds[i].first);
    }
}

// Tests both sides of the size limit by changing nothing but the bss size in the section header.
TEST(Refuse, AnImageThatExactlyFillsTheAreaIsTaken)
{
    for (const char *arch : fixture::arches) {
        fixture::Elf elf(fixture::elf(arch, smallSource));
        size_t size = field(elf, ".bss", offsetof(Elf32_Shdr, sh_size));
        // The image is linked at 0, so the address of .bss equals the number of bytes before it.
        // With .bss at 512, the fill is 5000000 - 512 = 4999488 and the total is exactly the
        // limit.
        uint32_t fill = static_cast<uint32_t>(5000000 - elf.section(".bss").sh_addr);
        poke32(elf.bytes(), size, fill);
        auto result = fixture::convert(elf.bytes());
        ASSERT_TRUE(result.image) << arch << ": " << result.error;
        EXPECT_EQ(result.image->bss, fill);
        // The same header field again, one byte larger; poking does not move anything, so the
        // offset found earlier still holds.
        poke32(elf.bytes(), size, fill + 1);
        expectRefused(elf.bytes(), {"image of 5000001 bytes", "program area of 5000000 bytes"}, arch);
    }
}

// Every byte of the headers and tables set to a few telling values, and
// every length of the file cut short: the converter either converts or
// refuses with a message, and never reads outside the file (the test build
// runs under the address sanitizer).
TEST(Refuse, NoDamageCrashes)
{
    for (const char *arch : fixture::arches) {
        fixture::Elf good(fixture::elf(arch, smallSource));
        ASSERT_FALSE(good.bytes().empty());
        // Pairs of file offset and length. The ELF header and the whole section header table are
        // covered in full.
        std::vector<std::pair<size_t, size_t>> ranges = {
            {0, sizeof(Elf32_Ehdr)},
            {good.header().e_shoff, good.header().e_shnum * sizeof(Elf32_Shdr)}};
        // At most 64 bytes of each table are tried, enough for eight relocation records or four
        // symbols. Each byte costs five conversions, so whole tables would make the test slow.
        for (const char *s : {".rel.text", ".rel.data", ".symtab"})
            ranges.push_back({good.section(s).sh_offset, std::min<size_t>(good.section(s).sh_size, 64)});
        for (auto [begin, length] : ranges)
            for (size_t at = begin; at < begin + length; at++)
                for (uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
                    // A fresh copy keeps it to one wrong byte at a time.
                    auto bytes = good.bytes();
                    bytes[at] = value;
                    auto result = fixture::convert(bytes);
                    // Many changes do no harm to the conversion, so success is accepted; only the
                    // form of a refusal is checked.
                    if (!result.image) {
                        ASSERT_EQ(result.error.rfind("guest.elf: ", 0), 0u) << result.error;
                    }
                }
        // Runs from the empty file to one byte short of the full length. Every prefix must be
        // refused, so this also demands that the converter notices the loss of the very last byte.
        for (size_t length = 0; length < good.bytes().size(); length++) {
            std::vector<uint8_t> cut(good.bytes().begin(), good.bytes().begin() + length);
            auto result = fixture::convert(cut);
            ASSERT_FALSE(result.image) << arch << ": converted the first " << length << " bytes";
        }
    }
}

} // namespace
