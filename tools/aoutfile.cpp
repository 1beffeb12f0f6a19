#include "aoutfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "loader/area.h"

namespace tools {
namespace {

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(v >> 8 * i));
}

uint32_t get32(std::span<const uint8_t> bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

std::vector<aout::Reloc> readRelocs(std::span<const uint8_t> table)
{
    std::vector<aout::Reloc> relocs;
    for (size_t off = 0; off < table.size(); off += sizeof(aout::Reloc))
        relocs.push_back({get32(table, off), get32(table, off + 4)});
    return relocs;
}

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
        if (r.address <= segment.size() && segment.size() - r.address >= 4)
            out << format("0x%08x", get32(segment, r.address));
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
    put32(out, image.magic | uint32_t(image.machine) << 16 | uint32_t(image.flags) << 24);
    put32(out, static_cast<uint32_t>(image.text.size()));
    put32(out, static_cast<uint32_t>(image.data.size()));
    put32(out, image.bss);
    put32(out, static_cast<uint32_t>(image.symbols.size() * sizeof(aout::Symbol)));
    put32(out, image.entry);
    put32(out, static_cast<uint32_t>(image.textRelocs.size() * sizeof(aout::Reloc)));
    put32(out, static_cast<uint32_t>(image.dataRelocs.size() * sizeof(aout::Reloc)));
    out.insert(out.end(), image.text.begin(), image.text.end());
    out.insert(out.end(), image.data.begin(), image.data.end());
    for (const auto *table : {&image.textRelocs, &image.dataRelocs})
        for (const aout::Reloc &r : *table) {
            put32(out, r.address);
            put32(out, r.info);
        }
    if (image.symbols.empty())
        return out;
    std::string strings;
    for (const NamedSymbol &sym : image.symbols) {
        put32(out, static_cast<uint32_t>(aout::stringsHead + strings.size()));
        out.push_back(sym.type);
        out.push_back(0);
        out.push_back(0);
        out.push_back(0);
        put32(out, sym.value);
        strings += sym.name;
        strings += '\0';
    }
    put32(out, static_cast<uint32_t>(aout::stringsHead + strings.size()));
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

AoutImage readAout(std::span<const uint8_t> file, const std::string &name)
{
    auto fail = [&](const std::string &what) { return Error(name + ": " + what); };
    if (file.size() < sizeof(aout::Header))
        throw fail("not an a.out file (shorter than its 32-byte header)");
    AoutImage image;
    uint32_t info = get32(file, 0);
    image.magic = static_cast<uint16_t>(info);
    image.machine = aout::machineOf(info);
    image.flags = static_cast<uint8_t>(info >> 24);
    if (image.magic != aout::omagic) {
        const char *kind = magicName(image.magic);
        throw fail(kind ? format("a.out %s image; the host loads only OMAGIC", kind)
                  : format("not an a.out file (magic 0x%04x)", image.magic));
    }
    uint32_t text = get32(file, 4), data = get32(file, 8), trsize = get32(file, 24),
             drsize = get32(file, 28);
    image.bss = get32(file, 12);
    uint32_t syms = get32(file, 16);
    image.entry = get32(file, 20);
    if (trsize % sizeof(aout::Reloc) || drsize % sizeof(aout::Reloc))
        throw fail(format("relocation table sizes %u and %u are not whole 8-byte records", trsize, drsize));
    if (syms % sizeof(aout::Symbol))
        throw fail(format("symbol table size %u is not whole 12-byte records", syms));
    uint64_t end = sizeof(aout::Header) + uint64_t(text) + data + trsize + drsize;
    uint64_t symbolsEnd = end + syms + (syms ? aout::stringsHead : 0);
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
        uint32_t length = get32(strings, 0);
        if (length < aout::stringsHead || length > strings.size())
            throw fail(format("string table of %u bytes, the file holds %zu", length, strings.size()));
        strings = strings.first(length);
        for (size_t off = 0; off < table.size(); off += sizeof(aout::Symbol)) {
            uint32_t name = get32(table, off);
            auto nul = name < strings.size() ? std::find(strings.begin() + name, strings.end(), 0) : strings.end();
            if (name < aout::stringsHead || nul == strings.end())
                throw fail(format("symbol %zu has no name inside the string table", off / sizeof(aout::Symbol)));
            image.symbols.push_back({std::string(strings.begin() + name, nul), table[off + 4], get32(table, off + 8)});
        }
    }
    return image;
}

void dumpAout(const AoutImage &image, const std::string &name, std::ostream &out)
{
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
        char letter = (sym.type & ~aout::symExternal) == aout::symText   ? 't'
                      : (sym.type & ~aout::symExternal) == aout::symData ? 'd'
                      : (sym.type & ~aout::symExternal) == aout::symBss  ? 'b'
                                                                           : '?';
        if (sym.type & aout::symExternal)
            letter = static_cast<char>(letter - 'a' + 'A');
        out << format("%08x %c ", sym.value, letter) << sym.name << '\n';
    }
}

std::string symbolAt(const AoutImage &image, uint32_t offset)
{
    auto after = std::upper_bound(image.symbols.begin(), image.symbols.end(), offset,
                                  [](uint32_t v, const NamedSymbol &s) { return v < s.value; });
    if (after == image.symbols.begin())
        return "";
    const NamedSymbol &sym = *(after - 1);
    return sym.name + format("+0x%x", offset - sym.value);
}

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
    out.close();
    if (!out)
        throw Error(name + ": cannot write: " + std::strerror(errno));
}

} // namespace tools
