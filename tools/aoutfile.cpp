#include "tools/aoutfile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "loader/area.h"

namespace tools {
namespace {

// The file holds the loader's own records (loader/aout.h), little-endian as
// both targets are; so is every machine that builds tosk.
static_assert(std::endian::native == std::endian::little);

// Copies the record out because an offset in the file need not be aligned for its type. There is
// no bounds check: the caller must know that offset plus the record's size fits.
template <typename Record> Record read(std::span<const uint8_t> bytes, size_t offset)
{
    Record r;
    std::memcpy(&r, bytes.data() + offset, sizeof r);
    return r;
}

// Appends the record's memory as it is, so a record type must have exactly the file's field order
// and no padding.
template <typename Record> void put(std::vector<uint8_t> &out, const Record &r)
{
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&r);
    out.insert(out.end(), p, p + sizeof r);
}

// The table must be a whole number of records, which readAout checks first; with a remainder the
// last read would pass the end.
std::vector<aout::Reloc> readRelocs(std::span<const uint8_t> table)
{
    std::vector<aout::Reloc> relocs;
    for (size_t off = 0; off < table.size(); off += sizeof(aout::Reloc))
        relocs.push_back(read<aout::Reloc>(table, off));
    return relocs;
}

// nullptr marks a number that is no a.out magic, which lets readAout tell a foreign file from an
// a.out variant the host does not load.
const char *magicName(uint16_t magic)
{
    switch (magic) {
    case aout::omagic: return "OMAGIC";
    case aout::nmagic: return "NMAGIC";
    case aout::zmagic: return "ZMAGIC";
    case aout::qmagic: return "QMAGIC";
    }
    return nullptr;
}

const char *machineName(uint8_t machine)
{
    const char *name = aout::machineName(machine);
    return name ? name : "unknown";
}

const char *segmentName(uint32_t segment)
{
    switch (segment) {
    case aout::segAbs: return "abs";
    case aout::segText: return "text";
    case aout::segData: return "data";
    case aout::segBss: return "bss";
    }
    return "?";
}

// Lines are cut at 159 characters. Symbol names can be longer, so they are appended outside this
// function. The arguments pass through C varargs and must match the format exactly.
std::string format(const char *fmt, auto... args)
{
    char line[160];
    std::snprintf(line, sizeof line, fmt, args...);
    return line;
}

void dumpRelocs(const char *title, const std::vector<aout::Reloc> &relocs,
                std::span<const uint8_t> segment, std::ostream &out)
{
    out << title << " relocations:\n";
    if (relocs.empty()) {
        out << "  none\n";
        return;
    }
    out << "  address     info        kind  segment  word\n";
    for (const aout::Reloc &r : relocs) {
        unsigned kind = r.info >> aout::relocKindShift;
        out << format("  0x%08x  0x%08x  0x%02x  %-7s  ", r.address, r.info, kind,
                      segmentName(r.info & 0xffffff));
        // Subtracting instead of testing address + 4 avoids a 32-bit wrap, where 0xfffffffe + 4
        // would become 2 and pass. For address 8 in a segment of 10 bytes, 10 - 8 = 2 is less than
        // 4, so no word is read.
        if (r.address <= segment.size() && segment.size() - r.address >= 4)
            out << format("0x%08x", read<uint32_t>(segment, r.address));
        else
            out << "outside the segment";
        if (kind != aout::relocWord)
            out << "  (passed over by the loader)";
        out << '\n';
    }
}

} // namespace

std::vector<uint8_t> writeAout(const AoutImage &image)
{
    std::vector<uint8_t> out;
    // All sizes come from the vectors, so the header cannot disagree with what follows. The info
    // word holds the magic in its low 16 bits, then machine and flags: magic 0x0107 with machine
    // 103 (0x67) and flags 0 gives 0x00670107.
    put(out, aout::Header{
                 .info = image.magic | uint32_t(image.machine) << 16 | uint32_t(image.flags) << 24,
                 .text = static_cast<uint32_t>(image.text.size()),
                 .data = static_cast<uint32_t>(image.data.size()),
                 .bss = image.bss,
                 .syms = static_cast<uint32_t>(image.symbols.size() * sizeof(aout::Symbol)),
                 .entry = image.entry,
                 .trsize = static_cast<uint32_t>(image.textRelocs.size() * sizeof(aout::Reloc)),
                 .drsize = static_cast<uint32_t>(image.dataRelocs.size() * sizeof(aout::Reloc)),
             });
    out.insert(out.end(), image.text.begin(), image.text.end());
    out.insert(out.end(), image.data.begin(), image.data.end());
    for (const auto *table : {&image.textRelocs, &image.dataRelocs})
        for (const aout::Reloc &r : *table)
            put(out, r);
    // With no symbols the string table is left out entirely, even its length word, and readAout
    // counts on that.
    if (image.symbols.empty())
        return out;
    std::string strings;
    for (const NamedSymbol &sym : image.symbols) {
        // Name offsets are measured from the start of the string table, whose first four bytes are
        // its length. A first name "main" gets offset 4 and the next one 4 + 5 = 9, counting the
        // zero byte.
        put(out, aout::Symbol{.name = static_cast<uint32_t>(aout::stringsHead + strings.size()),
                              .type = sym.type, .other = 0, .desc = 0, .value = sym.value});
        strings += sym.name;
        strings += '\0';
    }
    put(out, static_cast<uint32_t>(aout::stringsHead + strings.size()));
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

AoutImage readAout(std::span<const uint8_t> file, const std::string &name)
{
    // Builds the exception without throwing it, so each throw stays visible where the check is
    // made.
    auto fail = [&](const std::string &what) { return Error(name + ": " + what); };
    if (file.size() < sizeof(aout::Header))
        throw fail("not an a.out file (shorter than its 32-byte header)");
    AoutImage image;
    auto h = read<aout::Header>(file, 0);
    image.magic = static_cast<uint16_t>(h.info);
    image.machine = aout::machineOf(h.info);
    image.flags = static_cast<uint8_t>(h.info >> 24);
    // Checked before the sizes, because those mean nothing in a file of another format.
    if (image.magic != aout::omagic) {
        const char *kind = magicName(image.magic);
        throw fail(kind ? format("a.out %s image; the host loads only OMAGIC", kind)
                  : format("not an a.out file (magic 0x%04x)", image.magic));
    }
    uint32_t text = h.text, data = h.data, trsize = h.trsize, drsize = h.drsize, syms = h.syms;
    image.bss = h.bss;
    image.entry = h.entry;
    if (trsize % sizeof(aout::Reloc) || drsize % sizeof(aout::Reloc))
        throw fail(format("relocation table sizes %u and %u are not whole 8-byte records", trsize, drsize));
    if (syms % sizeof(aout::Symbol))
        throw fail(format("symbol table size %u is not whole 12-byte records", syms));
    // Added in 64 bits: five 32-bit sizes cannot overflow that, while a 32-bit sum could wrap to a
    // small number and pass the check below.
    uint64_t end = sizeof(aout::Header) + uint64_t(text) + data + trsize + drsize;
    // Includes the string table's length word when there are symbols, so reading that word later
    // stays inside the file.
    uint64_t symbolsEnd = end + syms + (syms ? aout::stringsHead : 0);
    // Only a file that is too short is refused; bytes after the promised end are accepted.
    if (symbolsEnd > file.size())
        throw fail(format("truncated: the header promises %llu bytes, the file has %zu",
                    static_cast<unsigned long long>(symbolsEnd), file.size()));

    auto at = file.subspan(sizeof(aout::Header));
    image.text.assign(at.begin(), at.begin() + text);
    at = at.subspan(text);
    image.data.assign(at.begin(), at.begin() + data);
    at = at.subspan(data);
    image.textRelocs = readRelocs(at.first(trsize));
    image.dataRelocs = readRelocs(at.subspan(trsize, drsize));
    if (syms) {
        auto table = file.subspan(end, syms);
        auto strings = file.subspan(end + syms);
        auto length = read<uint32_t>(strings, 0);
        // The length counts its own word, so anything under four is invalid, and the upper bound
        // is needed before first() narrows the span.
        if (length < aout::stringsHead || length > strings.size())
            throw fail(format("string table of %u bytes, the file holds %zu", length, strings.size()));
        strings = strings.first(length);
        for (size_t off = 0; off < table.size(); off += sizeof(aout::Symbol)) {
            auto sym = read<aout::Symbol>(table, off);
            // The offset is compared with the size before it is added to the iterator. A name
            // whose terminating zero is missing ends the search at end() and is refused below.
            auto nul = sym.name < strings.size() ? std::find(strings.begin() + sym.name, strings.end(), 0)
                                                 : strings.end();
            // Offsets below four would point into the length word instead of a name.
            if (sym.name < aout::stringsHead || nul == strings.end())
                throw fail(format("symbol %zu has no name inside the string table", off / sizeof(aout::Symbol)));
            image.symbols.push_back({std::string(strings.begin() + sym.name, nul), sym.type, sym.value});
        }
    }
    return image;
}

void dumpAout(const AoutImage &image, const std::string &name, std::ostream &out)
{
    // The sum is 64-bit because bss comes straight from the header and may be close to 2^32. An
    // image of exactly the area's size draws no remark.
    uint64_t size = image.text.size() + image.data.size() + uint64_t(image.bss);
    out << name << ": a.out " << magicName(image.magic) << "\n"
        << format("  machine      %u (%s), flags 0x%02x\n", image.machine,
                  machineName(image.machine), image.flags)
        << format("  text         %zu bytes\n", image.text.size())
        << format("  data         %zu bytes\n", image.data.size())
        << format("  bss          %u bytes\n", image.bss)
        << format("  symbols      %zu records\n", image.symbols.size())
        << format("  entry        0x%08x\n", image.entry)
        << format("  text relocs  %zu records\n", image.textRelocs.size())
        << format("  data relocs  %zu records\n", image.dataRelocs.size())
        << format("  image        %llu bytes%s\n", static_cast<unsigned long long>(size),
                  size > programAreaSize ? ", larger than the host's program area" : "");
    dumpRelocs("text", image.textRelocs, image.text, out);
    dumpRelocs("data", image.dataRelocs, image.data, out);
}

void dumpSymbols(const AoutImage &image, std::ostream &out)
{
    for (const NamedSymbol &sym : image.symbols) {
        // The external flag is masked out before the type is compared and then shown by the
        // letter's case: a local text symbol prints as t, an external one as T.
        char letter = (sym.type & ~aout::symExternal) == aout::symText   ? 't'
                      : (sym.type & ~aout::symExternal) == aout::symData ? 'd'
                      : (sym.type & ~aout::symExternal) == aout::symBss  ? 'b'
                                                                           : '?';
        if (sym.type & aout::symExternal)
            letter = static_cast<char>(letter - 'a' + 'A');
        out << format("%08x %c ", sym.value, letter) << sym.name << '\n';
    }
}

// Names an offset by the last symbol at or below it, which requires the symbols to be sorted by
// value. With symbols at 0x10 and 0x40, offset 0x44 gives the second name followed by "+0x4", and
// 0x8 gives an empty string. Nothing limits the distance, so an offset far past the last symbol
// still gets its name.
std::string symbolAt(const AoutImage &image, uint32_t offset)
{
    auto after = std::upper_bound(image.symbols.begin(), image.symbols.end(), offset,
                                  [](uint32_t v, const NamedSymbol &s) { return v < s.value; });
    if (after == image.symbols.begin())
        return "";
    const NamedSymbol &sym = *(after - 1);
    return sym.name + format("+0x%x", offset - sym.value);
}

// An empty file is no error here and gives an empty vector; judging the contents is left to the
// caller.
std::vector<uint8_t> readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw Error(name + ": cannot open: " + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Error(name + ": cannot read: " + std::strerror(errno));
    return bytes;
}

void writeFile(const std::string &name, std::span<const uint8_t> bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show up only now. The single check after it
    // also covers a failed open, because the stream stays in its failed state.
    out.close();
    if (!out)
        throw Error(name + ": cannot write: " + std::strerror(errno));
}

} // namespace tools
