// Well-formed guests of both targets: header fields, segment bytes and
// relocation records as the loader will see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/tools/fixture.h"

using fixture::peek32;

namespace {

// Pointers of every kind between the segments: data to text (a function and
// read-only strings), data to data, data to bss, and the address of a
// string literal in code.
const char *const layoutSource = R"(
#include <stdio.h>
#include <tosk.h>
extern char _end[];
static int counter;
int target = 7;
const char greeting[] = "greeting";
static int helper(int x) { return x + counter++; }
int (*functions[])(int) = {helper};
const char *strings[] = {greeting, "literal"};
int *pointers[] = {&target, &counter};
char *end = _end;
const char *code_string(void) { return "in code"; }
int _start(HostServices *services)
{
    tosk_attach(services);
    printf("%s %s\n", code_string(), strings[1]);
    return functions[0](*pointers[0]);
}
)";

// What moves when the image moves, and what must not: calls into libgcc
// (which is position-independent code on i386), a jump table, ARM/Thumb
// interworking tail calls in both directions (linker veneers), and the
// address of an absent weak function (it stays 0).
const char *const mixedSource = R"(
#include <stdio.h>
#include <tosk.h>
extern void absent(void) __attribute__((weak));
void (*hook)(void) = absent;
static int two(void) { return 2; }
long long divide(long long a, long long b) { return a / b; }
double _Complex cdiv(double _Complex a, double _Complex b) { return a / b; }
int choose(int k)
{
    switch (k) {
    case 0: return printf("zero");
    case 1: return printf("one %d", k);
    case 2: return two();
    case 3: return printf("three");
    case 4: return printf("four %d", k * 2);
    case 5: return printf("five");
    default: return -1;
    }
}
#ifdef __arm__
__attribute__((target("arm"))) int armtail(int x) { return choose(x + 1); }
int thumbtail(int x) { return armtail(x - 1); }
#else
int thumbtail(int x) { return choose(x); }
#endif
int _start(HostServices *services)
{
    tosk_attach(services);
    if (hook)
        hook();
    return thumbtail(3) + (int)divide(100, 7) + (int)__real__ cdiv(1.0, 2.0);
}
)";

class Convert : public ::testing::TestWithParam<const char *> {
protected:
    std::string arch() const { return GetParam(); }
    uint8_t machine() const
    {
        for (const aout::Target &t : aout::targets)
            if (arch() == t.name)
                return t.machine;
        return 0;
    }
};

INSTANTIATE_TEST_SUITE_P(Arches, Convert, ::testing::ValuesIn(fixture::arches));

// Classifies a link-time address by segment sizes alone, which works because text starts at 0 and
// data follows it directly. With 0x100 bytes of text and 0x20 of data, 0xff is text, 0x100 is data
// and 0x120 is bss. There is no upper bound: whatever lies past the data counts as bss, so callers
// check the range themselves.
uint32_t segmentOfValue(uint32_t value, const tools::AoutImage &image)
{
    uint32_t text = static_cast<uint32_t>(image.text.size());
    uint32_t data = static_cast<uint32_t>(image.data.size());
    return value < text ? aout::segText : value < text + data ? aout::segData : aout::segBss;
}

// Returns the first record for a segment-relative address, or nullptr when there is none. The
// result points into the caller's vector and lives no longer than that.
const aout::Reloc *find(const std::vector<aout::Reloc> &relocs, uint32_t address)
{
    for (const aout::Reloc &r : relocs)
        if (r.address == address)
            return &r;
    return nullptr;
}

// Checks the serialized bytes rather than the AoutImage fields, so that field offsets and byte
// order are pinned as well as values.
TEST_P(Convert, HeaderAndSegmentsMatchTheElf)
{
    fixture::Elf elf(fixture::elf(arch(), layoutSource));
    ASSERT_FALSE(elf.bytes().empty());
    auto result = fixture::convert(elf.bytes());
    ASSERT_TRUE(result.image) << result.error;
    const tools::AoutImage &image = *result.image;

    auto file = tools::writeAout(image);
    ASSERT_GE(file.size(), 32u);
    // The first header word is little-endian: magic 0x0107 gives the bytes 07 01, then come the
    // machine and the flags.
    EXPECT_EQ(file[0], 0x07);
    EXPECT_EQ(file[1], 0x01);
    EXPECT_EQ(file[2], machine());
    EXPECT_EQ(file[3], 0);

    const Elf32_Shdr &text = elf.section(".text"), &data = elf.section(".data"),
                     &bss = elf.section(".bss");
    EXPECT_EQ(peek32(file, 4), data.sh_addr);  // text runs up to the data
    // The data segment likewise reaches to the start of .bss, so alignment padding between the two
    // is counted and stored as data.
    EXPECT_EQ(peek32(file, 8), bss.sh_addr - data.sh_addr);
    EXPECT_EQ(peek32(file, 12), bss.sh_size);
    EXPECT_EQ(peek32(file, 16), 12 * image.symbols.size());
    EXPECT_EQ(peek32(file, 20), elf.header().e_entry);
    EXPECT_EQ(peek32(file, 20), elf.symbol("_start"));
    // On ARM, bit 0 of a function address selects Thumb state. An entry without it would run Thumb
    // instructions as ARM code.
    if (arch() == "arm") {
        EXPECT_EQ(peek32(file, 20) & 1, 1u) << "a Thumb entry keeps bit 0";
    }
    EXPECT_EQ(peek32(file, 24), 8 * image.textRelocs.size());
    EXPECT_EQ(peek32(file, 28), 8 * image.dataRelocs.size());
    // The symbol table and its strings follow the relocation tables; the
    // string table's first word is its own length.
    size_t symbols = 32 + image.text.size() + image.data.size() +
                     8 * (image.textRelocs.size() + image.dataRelocs.size());
    ASSERT_FALSE(image.symbols.empty());
    // The word at 16 is the size of the symbol records, so the inner peek reads the string table's
    // length just behind them. That length includes its own four bytes, hence no extra 4 in the
    // sum.
    EXPECT_EQ(file.size(), symbols + peek32(file, 16) + peek32(file, symbols + peek32(file, 16)));
    EXPECT_EQ(tools::readAout(file, "read back").symbols, image.symbols);

    auto elfText = elf.contents(".text");
    // With .text at address 0, a section offset is also an offset into image.text, and the
    // comparisons below need no adjustment.
    ASSERT_EQ(text.sh_addr, 0u);
    EXPECT_TRUE(std::equal(elfText.begin(), elfText.end(), image.text.begin()));
    // The segment can be longer than the section, because it extends to the data; the gap must be
    // zero bytes.
    EXPECT_TRUE(std::all_of(image.text.begin() + text.sh_size, image.text.end(),
                            [](uint8_t b) { return b == 0; }));
    auto elfData = elf.contents(".data");
    EXPECT_TRUE(std::equal(elfData.begin(), elfData.end(), image.data.begin()));
    // Text starts right behind the 32-byte header.
    EXPECT_EQ(std::memcmp(file.data() + 32, image.text.data(), image.text.size()), 0);
}

// Looks up a record for each pointer whose target is known from layoutSource, then compares the
// totals so that surplus records fail too.
TEST_P(Convert, EveryDataPointerHasARecordNamingItsSegment)
{
    fixture::Elf elf(fixture::elf(arch(), layoutSource));
    ASSERT_FALSE(elf.bytes().empty());
    auto result = fixture::convert(elf.bytes());
    ASSERT_TRUE(result.image) << result.error;
    const tools::AoutImage &image = *result.image;
    uint32_t dataStart = elf.section(".data").sh_addr;

    // The index counts four-byte array elements. Both strings entries expect text because
    // read-only data is part of the text segment, while counter has no initial value and so lies
    // in bss.
    struct Expected {
        const char *symbol;
        uint32_t index;
        uint32_t segment;
    } expected[] = {
        {"functions", 0, aout::segText}, {"strings", 0, aout::segText},
        {"strings", 1, aout::segText},   {"pointers", 0, aout::segData},
        {"pointers", 1, aout::segBss},   {"end", 0, aout::segBss},
    };
    for (const Expected &e : expected) {
        // Records hold offsets from the start of their segment, not link addresses. With .data at
        // 0x200 and an array at 0x208, element 1 is at 0x208 + 4 - 0x200 = 0xc.
        uint32_t address = elf.symbol(e.symbol) + 4 * e.index - dataStart;
        const aout::Reloc *r = find(image.dataRelocs, address);
        ASSERT_TRUE(r) << e.symbol << "[" << e.index << "] has no data record";
        // The top byte of info is the record kind, 0x04, and the low 24 bits are the segment
        // number.
        EXPECT_EQ(r->info, 0x04000000u | e.segment) << e.symbol << "[" << e.index << "]";
    }
    // The plain integer target = 7 also lies in the data and must not get a record, since
    // relocating it would change its value.
    EXPECT_EQ(image.dataRelocs.size(), std::size(expected)) << "records for words that are no addresses";
    // The stored word keeps the link-time address; only the record tells the loader to add the
    // base.
    EXPECT_EQ(peek32(image.data, elf.symbol("end") - dataStart), elf.symbol("_end"));
}

TEST_P(Convert, CodeRecordsNameLinkTimeAddressesInsideTheImage)
{
    fixture::Elf elf(fixture::elf(arch(), layoutSource));
    ASSERT_FALSE(elf.bytes().empty());
    auto result = fixture::convert(elf.bytes());
    ASSERT_TRUE(result.image) << result.error;
    const tools::AoutImage &image = *result.image;
    uint32_t size = static_cast<uint32_t>(image.text.size() + image.data.size() + image.bss);

    ASSERT_FALSE(image.textRelocs.empty());
    for (const aout::Reloc &r : image.textRelocs) {
        // Keeps the peek on the following line inside the segment, so a bad record stops the test
        // instead of reading past the text.
        ASSERT_LE(r.address + 4, image.text.size());
        uint32_t value = peek32(image.text, r.address);
        EXPECT_EQ(r.info >> 24, 0x04u);
        // Equality is allowed because _end is one past the last bss byte and is still a valid
        // address to point to.
        EXPECT_LE(value, size) << "text record at " << r.address;
        // Bit 0 is cleared first since a Thumb function's address is odd: one at 0x100 is stored
        // as 0x101.
        EXPECT_EQ(r.info & 0xffffff, segmentOfValue(value & ~1u, image)) << "text record at " << r.address;
    }
    // The literal's address in code is one of them.
    const char literal[] = "in code";
    // sizeof counts the terminating zero, so only the complete string matches and not a longer one
    // that begins the same way.
    auto at = std::search(image.text.begin(), image.text.end(), literal, literal + sizeof literal);
    ASSERT_NE(at, image.text.end());
    uint32_t address = static_cast<uint32_t>(at - image.text.begin());
    EXPECT_TRUE(std::any_of(image.textRelocs.begin(), image.textRelocs.end(), [&](const aout::Reloc &r) {
        return peek32(image.text, r.address) == address;
    }));
}

// The image linked at 0 and moved by its records must equal the same
// program linked at the new address: every absolute word has its record and
// no other word has one.
TEST_P(Convert, RecordsMoveTheImageExactlyAsALinkAtAnotherAddress)
{
    // Must equal the -Ttext value passed in the second build below.
    constexpr uint32_t base = 0x10000;
    for (std::string source : {std::string(layoutSource), std::string(mixedSource)}) {
        // Optimization is what turns the calls in mixedSource into tail calls.
        auto at0 = fixture::elf(arch(), source, "-O2");
        fixture::Elf moved(fixture::elf(arch(), source, "-O2 -Wl,-Ttext=0x10000"));
        ASSERT_FALSE(at0.empty() || moved.bytes().empty());
        auto result = fixture::convert(at0);
        ASSERT_TRUE(result.image) << result.error;
        // A copy, because the loop below patches the segments in place.
        tools::AoutImage image = *result.image;

        // Does the loader's work: a word 0x120 becomes 0x10120. A missing record leaves its word
        // 0x10000 too low, and a surplus or repeated one makes it too high, so either shows up in
        // the comparison.
        for (auto [relocs, segment] : {std::pair{&image.textRelocs, &image.text},
                                       std::pair{&image.dataRelocs, &image.data}})
            for (const aout::Reloc &r : *relocs)
                fixture::poke32(*segment, r.address, peek32(*segment, r.address) + base);

        // Both links must have the same layout apart from the base; otherwise the byte comparison
        // would mean nothing.
        ASSERT_EQ(moved.section(".text").sh_addr, base);
        ASSERT_EQ(moved.section(".data").sh_addr - base, image.text.size());
        for (auto [name, segment] : {std::pair{".text", &image.text}, std::pair{".data", &image.data}}) {
            auto want = moved.contents(name);
            // The section may be shorter than the padded segment, but never longer, or
            // std::mismatch would run past the segment's end.
            ASSERT_LE(want.size(), segment->size());
            auto diff = std::mismatch(want.begin(), want.end(), segment->begin());
            EXPECT_EQ(diff.first, want.end())
                << arch() << ": " << name << " differs at offset " << (diff.first - want.begin());
        }
    }
}

// A file linked without ld -q looks like one whose code has no addresses:
// the conversion goes ahead, with a warning.
TEST_P(Convert, AFileWithoutRelocationsDrawsAWarning)
{
    fixture::Elf elf(fixture::elf(arch(), layoutSource));
    ASSERT_FALSE(elf.bytes().empty());
    // The untouched file has to convert silently, which ties the warning below to the edit alone.
    EXPECT_TRUE(fixture::convert(elf.bytes()).warnings.empty());
    // Retyping the headers as SHT_NULL hides both relocation tables while every other offset in
    // the file stays as it was.
    for (const char *rel : {".rel.text", ".rel.data"})
        fixture::poke32(elf.bytes(), elf.headerOffset(rel) + offsetof(Elf32_Shdr, sh_type), SHT_NULL);
    auto result = fixture::convert(elf.bytes());
    ASSERT_TRUE(result.image) << result.error;
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("linked without ld -q"), std::string::npos);
    // The conversion succeeds but yields no records, so nothing in the image would be adjusted
    // when it is loaded elsewhere.
    EXPECT_TRUE(result.image->textRelocs.empty() && result.image->dataRelocs.empty());
}

} // namespace
