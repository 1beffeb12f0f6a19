#include "tools/elf2aout.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "loader/area.h"

namespace tools {
namespace {

// Input::read copies file bytes straight into the elf.h structs, and relocate copies patched words
// into a uint32_t, with no byte swap. On a big-endian build machine the bytes 00 10 00 00 would
// read as 0x100000 instead of 0x1000.
static_assert(std::endian::native == std::endian::little, "ELF fields are read in place");

// What a relocation kind of the final link means for an image that the
// loader moves as a whole: an absolute word needs a record; a value that is
// a distance between two places in the image (pc-relative, or relative to a
// GOT inside the image) is already right; anything else cannot be expressed.
enum class Action { Word, Resolved, Refused };

struct RelocKind {
    uint32_t type;
    const char *name;
    Action action;
    const char *remedy = nullptr;  // for a refused kind: what to change in the build
};

// How a refused kind gets into a program, and what to do instead.
constexpr char fromPic[] = "built with -fpic or -fPIC? compile without it: tosk-cc's -fno-pic code "
                           "reaches data by absolute words";
constexpr char fromWordPair[] = "built with -mno-word-relocations, or an address loaded with movw/movt in "
                                "assembly? ARM code must be compiled with -mword-relocations (tosk-cc's "
                                "default) and load addresses as whole words";
constexpr char fromThreads[] = "thread-local data (_Thread_local or __thread)? a guest has one thread: "
                               "make it an ordinary variable";
constexpr char fromDynamic[] = "linked as a dynamic program? link it with tosk-cc, which links guests static";
constexpr char fromNarrow[] = "an address stored in fewer than 32 bits (hand-written assembly?): "
                              "store addresses as whole 32-bit words";

// Numbers without a row, such as 12 to 19, are refused in relocate with the Target's advice. A row
// marked Resolved drops its records silently, so marking an absolute word that way yields an image
// that breaks only once it is moved.
constexpr RelocKind armKinds[] = {
    {0, "R_ARM_NONE", Action::Resolved},
    {1, "R_ARM_PC24", Action::Resolved},
    {2, "R_ARM_ABS32", Action::Word},
    {3, "R_ARM_REL32", Action::Resolved},
    {4, "R_ARM_LDR_PC_G0", Action::Resolved},
    {5, "R_ARM_ABS16", Action::Refused, fromNarrow},
    {6, "R_ARM_ABS12", Action::Refused, fromNarrow},
    {7, "R_ARM_THM_ABS5", Action::Refused, fromNarrow},
    {8, "R_ARM_ABS8", Action::Refused, fromNarrow},
    {9, "R_ARM_SBREL32", Action::Refused, fromPic},
    {10, "R_ARM_THM_CALL", Action::Resolved},
    {11, "R_ARM_THM_PC8", Action::Resolved},
    {20, "R_ARM_COPY", Action::Refused, fromDynamic},
    {21, "R_ARM_GLOB_DAT", Action::Refused, fromDynamic},
    {22, "R_ARM_JUMP_SLOT", Action::Refused, fromDynamic},
    {23, "R_ARM_RELATIVE", Action::Refused, fromDynamic},
    {24, "R_ARM_GOTOFF32", Action::Resolved},
    {25, "R_ARM_BASE_PREL", Action::Resolved},
    {26, "R_ARM_GOT_BREL", Action::Refused, fromPic},
    {27, "R_ARM_PLT32", Action::Resolved},
    {28, "R_ARM_CALL", Action::Resolved},
    {29, "R_ARM_JUMP24", Action::Resolved},
    {30, "R_ARM_THM_JUMP24", Action::Resolved},
    {38, "R_ARM_TARGET1", Action::Word},  // an absolute word on Linux (ld's --target1-abs)
    {40, "R_ARM_V4BX", Action::Resolved},
    {41, "R_ARM_TARGET2", Action::Refused, fromPic},
    {42, "R_ARM_PREL31", Action::Resolved},
    {43, "R_ARM_MOVW_ABS_NC", Action::Refused, fromWordPair},
    {44, "R_ARM_MOVT_ABS", Action::Refused, fromWordPair},
    {45, "R_ARM_MOVW_PREL_NC", Action::Resolved},
    {46, "R_ARM_MOVT_PREL", Action::Resolved},
    {47, "R_ARM_THM_MOVW_ABS_NC", Action::Refused, fromWordPair},
    {48, "R_ARM_THM_MOVT_ABS", Action::Refused, fromWordPair},
    {49, "R_ARM_THM_MOVW_PREL_NC", Action::Resolved},
    {50, "R_ARM_THM_MOVT_PREL", Action::Resolved},
    {51, "R_ARM_THM_JUMP19", Action::Resolved},
    {52, "R_ARM_THM_JUMP6", Action::Resolved},
    {53, "R_ARM_THM_ALU_PREL_11_0", Action::Resolved},
    {54, "R_ARM_THM_PC12", Action::Resolved},
    {55, "R_ARM_ABS32_NOI", Action::Word},
    {56, "R_ARM_REL32_NOI", Action::Resolved},
    {57, "R_ARM_ALU_PC_G0_NC", Action::Resolved},
    {58, "R_ARM_ALU_PC_G0", Action::Resolved},
    {59, "R_ARM_ALU_PC_G1_NC", Action::Resolved},
    {60, "R_ARM_ALU_PC_G1", Action::Resolved},
    {61, "R_ARM_ALU_PC_G2", Action::Resolved},
    {62, "R_ARM_LDR_PC_G1", Action::Resolved},
    {63, "R_ARM_LDR_PC_G2", Action::Resolved},
    {64, "R_ARM_LDRS_PC_G0", Action::Resolved},
    {65, "R_ARM_LDRS_PC_G1", Action::Resolved},
    {66, "R_ARM_LDRS_PC_G2", Action::Resolved},
    {67, "R_ARM_LDC_PC_G0", Action::Resolved},
    {68, "R_ARM_LDC_PC_G1", Action::Resolved},
    {69, "R_ARM_LDC_PC_G2", Action::Resolved},
    {96, "R_ARM_GOT_PREL", Action::Refused, fromPic},
    {100, "R_ARM_GNU_VTENTRY", Action::Resolved},
    {101, "R_ARM_GNU_VTINHERIT", Action::Resolved},
    {102, "R_ARM_THM_JUMP11", Action::Resolved},
    {103, "R_ARM_THM_JUMP8", Action::Resolved},
    {104, "R_ARM_TLS_GD32", Action::Refused, fromThreads},
    {105, "R_ARM_TLS_LDM32", Action::Refused, fromThreads},
    {106, "R_ARM_TLS_LDO32", Action::Refused, fromThreads},
    {107, "R_ARM_TLS_IE32", Action::Refused, fromThreads},
    {108, "R_ARM_TLS_LE32", Action::Refused, fromThreads},
};

constexpr RelocKind i386Kinds[] = {
    {0, "R_386_NONE", Action::Resolved},
    {1, "R_386_32", Action::Word},
    {2, "R_386_PC32", Action::Resolved},
    {3, "R_386_GOT32", Action::Refused, fromPic},
    {4, "R_386_PLT32", Action::Resolved},
    {5, "R_386_COPY", Action::Refused, fromDynamic},
    {6, "R_386_GLOB_DAT", Action::Refused, fromDynamic},
    {7, "R_386_JMP_SLOT", Action::Refused, fromDynamic},
    {8, "R_386_RELATIVE", Action::Refused, fromDynamic},
    {9, "R_386_GOTOFF", Action::Resolved},  // libgcc's helpers are built this way
    {10, "R_386_GOTPC", Action::Resolved},
    {14, "R_386_TLS_TPOFF", Action::Refused, fromThreads},
    {15, "R_386_TLS_IE", Action::Refused, fromThreads},
    {16, "R_386_TLS_GOTIE", Action::Refused, fromThreads},
    {17, "R_386_TLS_LE", Action::Refused, fromThreads},
    {18, "R_386_TLS_GD", Action::Refused, fromThreads},
    {19, "R_386_TLS_LDM", Action::Refused, fromThreads},
    {20, "R_386_16", Action::Refused, fromNarrow},
    {21, "R_386_PC16", Action::Resolved},
    {22, "R_386_8", Action::Refused, fromNarrow},
    {23, "R_386_PC8", Action::Resolved},
    {38, "R_386_SIZE32", Action::Resolved},
    {43, "R_386_GOT32X", Action::Refused, fromPic},
};

// Runs at compile time on both tables: relocate appends remedy to a std::string, where a null
// pointer would be undefined behaviour. A Refused row that lacks its fourth value stops the build
// at the assertion below.
template <size_t N> constexpr bool everyRefusalSaysWhy(const RelocKind (&kinds)[N])
{
    for (const RelocKind &k : kinds)
        if (k.action == Action::Refused && !k.remedy)
            return false;
    return true;
}
static_assert(everyRefusalSaysWhy(armKinds) && everyRefusalSaysWhy(i386Kinds),
              "a refused relocation kind says what to change");

// How the programs of each target (loader/aout.h's list) convert, by the
// ELF machine that the target's description names.
struct Target {
    uint16_t elfMachine;
    std::span<const RelocKind> kinds;
    const char *advice;  // for a kind it does not know: how to compile code that it can take
    uint32_t entryMask;  // an ARM entry keeps its Thumb bit
};

constexpr Target targets[] = {
    {EM_ARM, armKinds, "ARM code must be compiled with -mword-relocations and -fno-pic", ~1u},
    {EM_386, i386Kinds, "code must be compiled with -fno-pic", ~0u},
};

// The target of the list whose programs are ELF files for `elfMachine`.
constexpr const aout::Target *targetOfElf(uint16_t elfMachine)
{
    for (const aout::Target &t : aout::targets)
        if (t.elfMachine == elfMachine)
            return &t;
    return nullptr;
}

constexpr bool aRowForEveryTarget()
{
    for (const Target &t : targets)
        if (!targetOfElf(t.elfMachine))
            return false;
    return std::size(targets) == std::size(aout::targets);
}
static_assert(aRowForEveryTarget(), "each target converts by a row of its own");

std::string hex(uint64_t v)
{
    char s[24];
    std::snprintf(s, sizeof s, "0x%llx", static_cast<unsigned long long>(v));
    return s;
}

// What puts an allocated section other than text, data and bss into a
// program linked with the SDK's script, and what to do instead.
std::string sectionRemedy(const std::string &name)
{
    struct Remedy {
        const char *prefix;
        const char *text;
    };
    static constexpr char constructor[] = "a constructor? guests have none: call the function at the start of main";
    static constexpr char destructor[] = "a destructor? guests have none: call the function before main "
                                         "returns, or hand it to atexit";
    static constexpr Remedy remedies[] = {
        {".init_array", constructor}, {".preinit_array", constructor}, {".ctors", constructor},
        {".fini_array", destructor},  {".dtors", destructor},          {".tdata", fromThreads},
        {".tbss", fromThreads},       {".interp", fromDynamic},        {".dyn", fromDynamic},
        {".got.plt", fromDynamic},    {".plt", fromDynamic},           {".rel.", fromDynamic},
        {".hash", fromDynamic},       {".gnu.hash", fromDynamic},
    };
    // The first matching prefix wins, and a prefix covers a family: .init_array.00100 gets the
    // constructor text, and .dynsym matches .dyn.
    for (const Remedy &r : remedies)
        if (name.starts_with(r.prefix))
            return r.text;
    return "a section of the program's own (__attribute__((section)))? leave the attribute out, or link "
           "with tosk-cc and the SDK's linker script, which places only text, data and bss";
}

// A section header with its name; contents are fetched only when used.
struct Section {
    Elf32_Shdr h;
    std::string name;
    // The sum is 64-bit so that a section near the top of the address space does not wrap:
    // 0xfffff000 plus 0x2000 gives 0x100001000, which the size check in layOut still sees.
    uint64_t end() const { return uint64_t(h.sh_addr) + h.sh_size; }
};

// The input file: every read is checked against its size first.
class Input {
public:
    // Keeps a view of the file and a reference to the name, copying neither, so both must outlive
    // the Input and the Converter around it.
    Input(std::span<const uint8_t> file, const std::string &name) : file_(file), name_(name) {}

    [[noreturn]] void fail(const std::string &what) const { throw Error(name_ + ": " + what); }

    size_t size() const { return file_.size(); }

    std::span<const uint8_t> bytes(uint64_t offset, uint64_t size, const std::string &what) const
    {
        // Testing offset first keeps the subtraction from wrapping. In a 100-byte file, offset 96
        // with size 8 fails because only 4 bytes are left, while offset 100 with size 0 passes and
        // gives an empty span.
        if (offset > file_.size() || size > file_.size() - offset)
            fail(what + " lies outside the file (truncated or damaged)");
        return file_.subspan(offset, size);
    }

    template <class T> T read(uint64_t offset, const std::string &what) const
    {
        T value;
        std::memcpy(&value, bytes(offset, sizeof(T), what).data(), sizeof(T));
        return value;
    }

    // Suits only sections with bytes in the file. A NOBITS section has a size but no contents, so
    // relocate turns away .bss before calling this on its target.
    std::span<const uint8_t> contents(const Section &s) const
    {
        return bytes(s.h.sh_offset, s.h.sh_size, "section " + s.name);
    }

    // A terminated string at `offset` inside a string table.
    std::string string(std::span<const uint8_t> table, uint32_t offset, const char *what) const
    {
        // The start is clamped to the table's end because forming an iterator past it is
        // undefined; the test after the search then rejects the offset. An empty table therefore
        // fails for every offset, 0 included.
        auto begin = table.begin() + std::min<size_t>(offset, table.size());
        auto nul = std::find(begin, table.end(), 0);
        if (offset >= table.size() || nul == table.end())
            fail(std::string("a ") + what + " name lies outside its string table");
        return std::string(begin, nul);
    }

private:
    std::span<const uint8_t> file_;
    const std::string &name_;
};

// One conversion of one file. run fills the members step by step and moves image_ out at the end,
// so an object serves for a single call.
class Converter {
public:
    Converter(std::span<const uint8_t> file, const std::string &name) : in_(file, name) {}

    AoutImage run(std::vector<std::string> &warnings);

private:
    void readHeader();
    void readSections();
    void layOut();
    void relocate(const Section &rel);
    void collectSymbols();
    const Section &symbolTable(const Section &rel) const;
    uint32_t segmentOf(const Elf32_Sym &sym, uint32_t value) const;
    std::string where(const Section &symtab, const Section &target, uint32_t addr) const;
    std::vector<uint8_t> segmentBytes(const Section *s, uint64_t start, uint64_t end) const;

    Input in_;
    Elf32_Ehdr eh_{};
    const Target *target_ = nullptr;
    // text_, data_ and bss_ point into this vector and are compared by address to tell the
    // segments apart, so it must not be resized once readSections has set them. They stay null for
    // a section that is absent or empty.
    std::vector<Section> sections_;
    const Section *text_ = nullptr;
    const Section *data_ = nullptr;
    const Section *bss_ = nullptr;
    uint64_t dataStart_ = 0;  // the text segment runs from 0 to here
    uint64_t bssStart_ = 0;   // the data segment runs from dataStart_ to here
    // Set by any relocation section that applies to the image, even when it yields no record, so a
    // program with only pc-relative references, linked with ld -q, gets no warning.
    bool sawRelocs_ = false;
    AoutImage image_;
};

void Converter::readHeader()
{
    if (in_.size() < SELFMAG || std::memcmp(in_.bytes(0, SELFMAG, "the ELF magic").data(), ELFMAG, SELFMAG))
        in_.fail("not an ELF file: give the linked program that tosk-cc --elf writes");
    auto id = in_.bytes(0, EI_NIDENT, "the ELF identification");
    if (id[EI_CLASS] == ELFCLASS64)
        in_.fail("64-bit ELF file; tosk guests are 32-bit ARM or i386 programs: build it with tosk-cc");
    if (id[EI_CLASS] != ELFCLASS32)
        in_.fail("ELF file of unknown class " + std::to_string(id[EI_CLASS]));
    if (id[EI_DATA] != ELFDATA2LSB)
        in_.fail("big-endian ELF file; tosk guests are little-endian ARM or i386 programs: build it with tosk-cc");

    // Class and byte order are settled before this, since Elf32_Ehdr describes the file only when
    // it is 32-bit and its fields read correctly only when it is little-endian.
    eh_ = in_.read<Elf32_Ehdr>(0, "the ELF header");
    for (const Target &t : targets)
        if (eh_.e_machine == t.elfMachine)
            target_ = &t;
    if (!target_)
        in_.fail("ELF file for machine " + std::to_string(eh_.e_machine) +
                 ", which tosk does not serve (only ARM and i386): build it with tosk-cc --arch arm or i386");
    if (eh_.e_type == ET_REL)
        in_.fail("object file, not a linked program; link it with tosk-cc");
    if (eh_.e_type != ET_EXEC)
        in_.fail("not a linked program (ELF type " + std::to_string(eh_.e_type) +
                 "): link it with tosk-cc, without -shared or -pie");
}

void Converter::readSections()
{
    if (eh_.e_shoff == 0 || eh_.e_shnum == 0)
        in_.fail("no section headers");
    if (eh_.e_shentsize != sizeof(Elf32_Shdr))
        in_.fail("section headers of " + std::to_string(eh_.e_shentsize) + " bytes, not " +
                 std::to_string(sizeof(Elf32_Shdr)));
    in_.bytes(eh_.e_shoff, uint64_t(eh_.e_shnum) * sizeof(Elf32_Shdr), "the section header table");
    if (eh_.e_shstrndx >= eh_.e_shnum)
        in_.fail("the section-name table does not exist");

    sections_.resize(eh_.e_shnum);
    for (size_t i = 0; i < sections_.size(); i++)
        sections_[i].h = in_.read<Elf32_Shdr>(eh_.e_shoff + i * sizeof(Elf32_Shdr), "a section header");
    // Names need a second pass, because the header of the name table is itself one of those just
    // read.
    const Section &names = sections_[eh_.e_shstrndx];
    auto table = in_.bytes(names.h.sh_offset, names.h.sh_size, "the section-name table");
    for (Section &s : sections_)
        s.name = in_.string(table, s.h.sh_name, "section");

    // Only sections that occupy memory matter here. Symbol tables, debugging data and the records
    // kept by ld -q are not allocated and are passed over, and so is an empty section of any name:
    // a zero-length .init_array is no error.
    for (const Section &s : sections_) {
        if (!(s.h.sh_flags & SHF_ALLOC) || s.h.sh_size == 0)
            continue;
        const Section **slot = s.name == ".text" ? &text_
                               : s.name == ".data" ? &data_
                               : s.name == ".bss" ? &bss_
                                                  : nullptr;
        if (!slot)
            in_.fail("section " + s.name + " lies outside text, data and bss: " + sectionRemedy(s.name));
        if (*slot)
            in_.fail("two sections named " + s.name);
        // The type must match because layOut copies bytes for text and data but only counts bss: a
        // .bss with contents in the file would lose them.
        uint32_t type = slot == &bss_ ? SHT_NOBITS : SHT_PROGBITS;
        if (s.h.sh_type != type)
            in_.fail("section " + s.name + " has type " + std::to_string(s.h.sh_type) +
                     ", not " + (type == SHT_NOBITS ? "NOBITS" : "PROGBITS"));
        *slot = &s;
    }
}

// Text from address 0, data directly behind it, bss behind the data. Gaps
// that the sections' alignment leaves become zero bytes of the segment
// before them.
void Converter::layOut()
{
    if (text_ && text_->h.sh_addr != 0)
        in_.fail("text linked at " + hex(text_->h.sh_addr) +
                 ", not at address 0 (use tosk-cc and the SDK's linker script)");
    uint64_t textEnd = text_ ? text_->end() : 0;
    dataStart_ = data_ ? data_->h.sh_addr : bss_ ? bss_->h.sh_addr : textEnd;
    if (dataStart_ < textEnd)
        in_.fail("section " + (data_ ? data_->name : bss_->name) + " overlaps the text: link with "
                 "tosk-cc and the SDK's linker script");
    uint64_t dataEnd = data_ ? data_->end() : dataStart_;
    bssStart_ = bss_ ? bss_->h.sh_addr : dataEnd;
    if (bssStart_ < dataEnd)
        in_.fail("section .bss overlaps the data: link with tosk-cc and the SDK's linker script");
    uint64_t total = bssStart_ + (bss_ ? bss_->h.sh_size : 0);
    if (total > programAreaSize)
        in_.fail("image of " + std::to_string(total) + " bytes (text " +
                 std::to_string(dataStart_) + ", data " + std::to_string(bssStart_ - dataStart_) +
                 ", bss " + std::to_string(total - bssStart_) + ") is larger than the host's " +
                 "program area of " + std::to_string(programAreaSize) + " bytes: make its static arrays "
                 "smaller and take large buffers from malloc");

    image_.machine = targetOfElf(target_->elfMachine)->machine;
    image_.text = segmentBytes(text_, 0, dataStart_);
    image_.data = segmentBytes(data_, dataStart_, bssStart_);
    image_.bss = static_cast<uint32_t>(total - bssStart_);

    uint32_t entry = eh_.e_entry & target_->entryMask;
    if (entry >= dataStart_)
        in_.fail("entry point " + hex(eh_.e_entry) + " lies outside the text: link with tosk-cc and the "
                 "SDK's linker script");
    image_.entry = eh_.e_entry;
}

std::vector<uint8_t> Converter::segmentBytes(const Section *s, uint64_t start, uint64_t end) const
{
    // The vector starts as zeros, which is what fills the alignment gap behind the section. layOut
    // has already made sure that the section lies between start and end, so the copy cannot run
    // past the vector.
    std::vector<uint8_t> bytes(end - start);
    if (s) {
        auto c = in_.contents(*s);
        std::copy(c.begin(), c.end(), bytes.begin() + (s->h.sh_addr - start));
    }
    return bytes;
}

const Section &Converter::symbolTable(const Section &rel) const
{
    if (rel.h.sh_link >= sections_.size() || sections_[rel.h.sh_link].h.sh_type != SHT_SYMTAB)
        in_.fail("relocation section " + rel.name + " has no symbol table");
    const Section &symtab = sections_[rel.h.sh_link];
    if (symtab.h.sh_entsize != sizeof(Elf32_Sym))
        in_.fail("symbol table " + symtab.name + " has entries of " +
                 std::to_string(symtab.h.sh_entsize) + " bytes");
    return symtab;
}

// The segment that a relocated word points into: its symbol's section, or
// where the word's link-time value falls for a symbol elsewhere.
uint32_t Converter::segmentOf(const Elf32_Sym &sym, uint32_t value) const
{
    // The symbol's section comes first because symbol plus addend may leave it: a pointer just
    // past .data may equal bssStart_, which by value alone would count as bss. Other symbols are
    // judged by value: with dataStart_ 0x1000 and bssStart_ 0x1800, 0xffc is text, 0x1400 data and
    // 0x1800 bss.
    const Section *s = sym.st_shndx < sections_.size() ? &sections_[sym.st_shndx] : nullptr;
    if (s && s == text_)
        return aout::segText;
    if (s && s == data_)
        return aout::segData;
    if (s && s == bss_)
        return aout::segBss;
    return value < dataStart_ ? aout::segText : value < bssStart_ ? aout::segData : aout::segBss;
}

// " (in function+offset)" for the function that holds `addr`, if known.
std::string Converter::where(const Section &symtab, const Section &target, uint32_t addr) const
{
    if (symtab.h.sh_link >= sections_.size())
        return "";
    auto syms = in_.contents(symtab);
    auto names = in_.contents(sections_[symtab.h.sh_link]);
    for (size_t off = 0; off + sizeof(Elf32_Sym) <= syms.size(); off += sizeof(Elf32_Sym)) {
        Elf32_Sym sym;
        std::memcpy(&sym, syms.data() + off, sizeof sym);
        uint32_t start = sym.st_value & target_->entryMask;
        // addr >= start is tested before the unsigned subtraction, which would otherwise wrap. A
        // Thumb function with value 0x101 and size 0x20 starts at 0x100, so address 0x10c gives
        // +0xc and 0x120 lies outside; a symbol of size 0 matches nothing.
        if (ELF32_ST_TYPE(sym.st_info) == STT_FUNC && sym.st_shndx < sections_.size() &&
            &sections_[sym.st_shndx] == &target && addr >= start && addr - start < sym.st_size)
            return " (in " + in_.string(names, sym.st_name, "symbol") + "+" + hex(addr - start) + ")";
    }
    return "";
}

// For each entry, looks up the kind, checks the place and the symbol, then records the word. The
// words themselves stay as linked, for an image at address 0. Needs the boundaries from layOut and
// leaves the records in file order for run to sort.
void Converter::relocate(const Section &rel)
{
    if (rel.h.sh_info >= sections_.size())
        in_.fail("relocation section " + rel.name + " applies to a section that does not exist");
    const Section &target = sections_[rel.h.sh_info];
    if (!(target.h.sh_flags & SHF_ALLOC) || target.h.sh_size == 0)
        return;  // debugging information: not part of the image
    sawRelocs_ = true;
    if (&target == bss_)
        in_.fail("relocation section " + rel.name + " patches .bss, which has no contents");

    size_t entsize = rel.h.sh_type == SHT_RELA ? sizeof(Elf32_Rela) : sizeof(Elf32_Rel);
    if (rel.h.sh_entsize != entsize)
        in_.fail("relocation section " + rel.name + " has entries of " +
                 std::to_string(rel.h.sh_entsize) + " bytes, not " + std::to_string(entsize));
    const Section &symtab = symbolTable(rel);
    auto syms = in_.contents(symtab);
    auto records = in_.contents(rel);
    auto words = in_.contents(target);
    // readSections admits no allocated, non-empty section but text, data and bss, and bss is
    // excluded above, so a target that is not the text is the data.
    bool isText = &target == text_;
    uint64_t segStart = isText ? 0 : dataStart_;
    auto &table = isText ? image_.textRelocs : image_.dataRelocs;

    for (size_t off = 0; off + entsize <= records.size(); off += entsize) {
        // Elf32_Rela begins with the same two fields as Elf32_Rel, so this copy serves both; the
        // step of entsize, 12 or 8 bytes, passes over the addend.
        Elf32_Rel r;
        std::memcpy(&r, records.data() + off, sizeof r);
        uint32_t type = ELF32_R_TYPE(r.r_info);
        const RelocKind *kind = nullptr;
        for (const RelocKind &k : target_->kinds)
            if (k.type == type)
                kind = &k;
        // Dropped before the place is checked, because these kinds may cover fewer than 4 bytes:
        // an R_386_PC8 on the last byte of the text would fail the test for a whole word.
        if (kind && kind->action == Action::Resolved)
            continue;

        // 64-bit arithmetic keeps an offset such as 0xfffffffe from wrapping to 2 and passing. In
        // a section of 0x1000 bytes at address 0, offset 0xffc is the last that fits.
        bool inside = r.r_offset >= target.h.sh_addr && uint64_t(r.r_offset) + 4 <= target.end();
        std::string place = "section " + target.name + " offset " +
                            hex(uint64_t(r.r_offset) - target.h.sh_addr);
        if (!kind || kind->action == Action::Refused)
            in_.fail(place + (inside ? where(symtab, target, r.r_offset) : "") + ": relocation " +
                     (kind ? kind->name : "type " + std::to_string(type)) +
                     " cannot be expressed in a.out, which relocates only absolute 32-bit words: " +
                     (kind ? kind->remedy : target_->advice));
        if (!inside)
            in_.fail(place + ": a relocated word lies outside its section");

        uint32_t index = ELF32_R_SYM(r.r_info);
        if (uint64_t(index + 1) * sizeof(Elf32_Sym) > syms.size())
            in_.fail(place + ": a relocation names symbol " + std::to_string(index) +
                     ", beyond the symbol table");
        Elf32_Sym sym;
        std::memcpy(&sym, syms.data() + index * sizeof(Elf32_Sym), sizeof sym);
        // An absolute symbol, or an undefined weak one (0), is not moved with the image.
        if (index == 0 || sym.st_shndx == SHN_UNDEF || sym.st_shndx == SHN_ABS)
            continue;
        uint32_t value;
        // The value serves only to choose the segment. It is copied because r_offset need not be
        // aligned, and the test of inside has made sure that 4 bytes are there.
        std::memcpy(&value, words.data() + (r.r_offset - target.h.sh_addr), 4);
        // Addresses count from the start of the segment that holds the word: with dataStart_
        // 0x1000, a pointer at 0x1010 in .data gets address 0x10. The second field joins the kind
        // with the segment pointed into, which may differ from the one that holds the word.
        table.push_back({static_cast<uint32_t>(r.r_offset - segStart),
                         uint32_t(aout::relocWord) << aout::relocKindShift | segmentOf(sym, value)});
    }
}

// The program's functions and objects, for the tools and the fault report:
// each with its segment, external or local, at its offset in the image (an
// ARM function without its Thumb bit), in address order.
void Converter::collectSymbols()
{
    for (const Section &symtab : sections_) {
        if (symtab.h.sh_type != SHT_SYMTAB)
            continue;
        if (symtab.h.sh_entsize != sizeof(Elf32_Sym) || symtab.h.sh_link >= sections_.size())
            in_.fail("symbol table " + symtab.name + " is damaged");
        auto names = in_.contents(sections_[symtab.h.sh_link]);
        auto syms = in_.contents(symtab);
        for (size_t off = 0; off + sizeof(Elf32_Sym) <= syms.size(); off += sizeof(Elf32_Sym)) {
            Elf32_Sym sym;
            std::memcpy(&sym, syms.data() + off, sizeof sym);
            unsigned kind = ELF32_ST_TYPE(sym.st_info), bind = ELF32_ST_BIND(sym.st_info);
            // Reserved indexes such as SHN_ABS (0xfff1) normally lie beyond the section count and
            // are dropped here; an undefined symbol has index 0 and drops out below, where its
            // section is none of the three.
            if ((kind != STT_FUNC && kind != STT_OBJECT) || sym.st_shndx >= sections_.size())
                continue;
            const Section *in = &sections_[sym.st_shndx];
            uint8_t type = in == text_ ? aout::symText : in == data_ ? aout::symData : in == bss_ ? aout::symBss : 0;
            if (!type)
                continue;
            if (bind == STB_GLOBAL || bind == STB_WEAK)
                type |= aout::symExternal;
            std::string name = in_.string(names, sym.st_name, "symbol");
            // Only functions are masked: a char object at 0x2001 really lies at that odd address.
            uint32_t value = kind == STT_FUNC ? sym.st_value & target_->entryMask : sym.st_value;
            image_.symbols.push_back({name, type, value});
        }
    }
    // The sort is stable, so symbols that share an address keep the order of the symbol table.
    std::stable_sort(image_.symbols.begin(), image_.symbols.end(),
                     [](const NamedSymbol &a, const NamedSymbol &b) { return a.value < b.value; });
}

// layOut must come before relocate, which takes dataStart_ and bssStart_ from it to number data
// records and to choose segments.
AoutImage Converter::run(std::vector<std::string> &warnings)
{
    readHeader();
    readSections();
    layOut();
    collectSymbols();
    for (const Section &s : sections_)
        if (s.h.sh_type == SHT_REL || s.h.sh_type == SHT_RELA)
            relocate(s);
    // Several relocation sections may patch the same segment, so each table is sorted as a whole
    // after all of them are read.
    auto byAddress = [](const aout::Reloc &a, const aout::Reloc &b) { return a.address < b.address; };
    std::stable_sort(image_.textRelocs.begin(), image_.textRelocs.end(), byAddress);
    std::stable_sort(image_.dataRelocs.begin(), image_.dataRelocs.end(), byAddress);
    if (!sawRelocs_)
        warnings.push_back("no relocations: unless its code refers to no address at all, it was "
                           "linked without ld -q and will not run where the host loads it");
    return std::move(image_);
}

} // namespace

// Warnings are appended to the caller's list, which is not cleared; a failed conversion throws
// Error before adding one.
AoutImage elfToAout(std::span<const uint8_t> elf, const std::string &name,
                    std::vector<std::string> &warnings)
{
    return Converter(elf, name).run(warnings);
}

} // namespace tools
