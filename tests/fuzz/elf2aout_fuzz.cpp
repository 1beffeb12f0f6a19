// Fuzzes the build-machine tools: every input is taken as an ELF file by the
// converter and as an a.out file by the dump's reader.
//
// Either tool must give a clear error (tools::Error, naming the file) or a
// result that holds together; any other exception, a sanitizer report or an
// allocation past libFuzzer's -malloc_limit_mb is a finding. A converted
// image must fit the host's program area, carry only records that the
// loader applies and that lie inside their segment, and read back unchanged
// from the bytes the converter writes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "loader/area.h"
#include "tools/elf2aout.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "elf2aout fuzz: %s\n", what);
    std::abort();
}

void checkError(const tools::Error &e, const std::string &name)
{
    std::string m = e.what();
    if (m.compare(0, name.size() + 2, name + ": ") != 0 || m.size() <= name.size() + 2)
        fail("an error that does not name the file");
}

bool sameRelocs(const std::vector<aout::Reloc> &a, const std::vector<aout::Reloc> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].address != b[i].address || a[i].info != b[i].info)
            return false;
    return true;
}

void checkRelocs(const std::vector<aout::Reloc> &relocs, size_t segment)
{
    for (const aout::Reloc &r : relocs)
        if (r.info >> aout::relocKindShift != aout::relocWord || r.address > segment ||
            segment - r.address < 4)
            fail("a record the loader would refuse or pass over");
}

void checkImage(const tools::AoutImage &image)
{
    uint64_t size = image.text.size() + image.data.size() + uint64_t(image.bss);
    if (size > programAreaSize)
        fail("an image larger than the program area");
    checkRelocs(image.textRelocs, image.text.size());
    checkRelocs(image.dataRelocs, image.data.size());

    tools::AoutImage back = tools::readAout(tools::writeAout(image), "out.exe");
    if (back.magic != image.magic || back.machine != image.machine || back.text != image.text ||
        back.data != image.data || back.bss != image.bss || back.entry != image.entry ||
        !sameRelocs(back.textRelocs, image.textRelocs) || !sameRelocs(back.dataRelocs, image.dataRelocs))
        fail("the written image reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n)
{
    std::span<const uint8_t> file(d, n);
    try {
        std::vector<std::string> warnings;
        checkImage(tools::elfToAout(file, "in.elf", warnings));
    } catch (const tools::Error &e) {
        checkError(e, "in.elf");
    }
    try {
        std::ostringstream out;
        tools::dumpAout(tools::readAout(file, "in.exe"), "in.exe", out);
    } catch (const tools::Error &e) {
        checkError(e, "in.exe");
    }
    return 0;
}
