#include "tests/tools/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tools/elf2aout.h"

namespace fixture {

namespace {

// One scratch directory for the whole run, removed at exit.
struct Scratch {
    std::filesystem::path dir;
    Scratch()
    {
        // mkdtemp overwrites the six X's in place, so the path has to be a writable string, and
        // dir is taken from it only afterwards.
        std::string t = (std::filesystem::temp_directory_path() / "tosk-tools-XXXXXX").string();
        if (!mkdtemp(t.data()))
            throw std::runtime_error("cannot make a scratch directory");
        dir = t;
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
};

std::filesystem::path scratch()
{
    // Made on the first call, so a run that compiles nothing creates no directory.
    static Scratch s;
    return s.dir;
}

std::string slurp(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int toskcc(const std::string &arch, const std::string &source, const std::string &args,
           const std::string &out, std::vector<uint8_t> &bytes, std::string &errors)
{
    static int serial;
    // A new stem for each call keeps builds apart; `out` is a suffix, so the first call with
    // ".elf" writes f0.c, f0.err and f0.elf.
    std::string stem = "f" + std::to_string(serial++);
    auto dir = scratch();
    // The temporary stream closes at the end of this statement, so the source is on disk before
    // the compiler starts.
    std::ofstream(dir / (stem + ".c")) << source;
    std::string cmd = "cd '" + dir.string() + "' && '" TOSK_ROOT "/sdk/tosk-cc' --arch " + arch +
                      " " + args + " -o " + stem + out + " " + stem + ".c 2>" + stem + ".err";
    int status = std::system(cmd.c_str());
    errors = slurp(dir / (stem + ".err"));
    std::string file = slurp(dir / (stem + out));
    bytes.assign(file.begin(), file.end());
    return status;
}

std::vector<uint8_t> elf(const std::string &arch, const std::string &source, const std::string &flags)
{
    static std::map<std::string, std::vector<uint8_t>> cache;
    // The NUL separators stop different arguments from running together into one key.
    std::string key = arch + '\0' + flags + '\0' + source;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    std::vector<uint8_t> bytes;
    std::string errors;
    if (toskcc(arch, source, "--elf -nostartfiles -O1 " + flags, ".elf", bytes, errors) != 0) {
        ADD_FAILURE() << "tosk-cc failed for " << arch << ":\n" << errors;
        // Nothing is cached here, so the same request runs tosk-cc again and reports its failure
        // again.
        return {};
    }
    return cache[key] = bytes;
}

Result convert(std::span<const uint8_t> elf, const std::string &name)
{
    Result r;
    try {
        r.image = tools::elfToAout(elf, name, r.warnings);
    } catch (const tools::Error &e) {
        r.error = e.what();
    }
    return r;
}

size_t Elf::headerOffset(const std::string &name) const
{
    const Elf32_Ehdr &h = header();
    auto shdr = [&](size_t i) {
        return reinterpret_cast<const Elf32_Shdr *>(bytes_.data() + h.e_shoff + i * sizeof(Elf32_Shdr));
    };
    // Each sh_name is an offset into the string table section that e_shstrndx selects.
    const char *names = reinterpret_cast<const char *>(bytes_.data()) + shdr(h.e_shstrndx)->sh_offset;
    for (size_t i = 0; i < h.e_shnum; i++)
        if (name == names + shdr(i)->sh_name)
            return h.e_shoff + i * sizeof(Elf32_Shdr);
    throw std::runtime_error("no section " + name);
}

bool Elf::has(const std::string &name) const
{
    try {
        headerOffset(name);
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

const Elf32_Shdr &Elf::section(const std::string &name) const
{
    return *reinterpret_cast<const Elf32_Shdr *>(bytes_.data() + headerOffset(name));
}

std::span<const uint8_t> Elf::contents(const std::string &name) const
{
    const Elf32_Shdr &s = section(name);
    return std::span(bytes_).subspan(s.sh_offset, s.sh_size);
}

uint32_t Elf::symbol(const std::string &name) const
{
    auto syms = contents(".symtab");
    auto names = contents(".strtab");
    for (size_t off = 0; off < syms.size(); off += sizeof(Elf32_Sym)) {
        Elf32_Sym sym;
        // Copying the entry out avoids relying on its alignment within the file.
        std::memcpy(&sym, syms.data() + off, sizeof sym);
        if (name == reinterpret_cast<const char *>(names.data()) + sym.st_name)
            return sym.st_value;
    }
    throw std::runtime_error("no symbol " + name);
}

void poke16(std::vector<uint8_t> &bytes, size_t offset, uint16_t value)
{
    // memcpy allows an unaligned offset and stores in host byte order; the caller keeps offset + 2
    // within the vector.
    std::memcpy(bytes.data() + offset, &value, 2);
}

void poke32(std::vector<uint8_t> &bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

uint32_t peek32(std::span<const uint8_t> bytes, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

} // namespace fixture
