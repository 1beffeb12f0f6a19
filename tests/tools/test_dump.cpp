// The a.out inspector: what it prints for an image, and the files it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/tools/fixture.h"

namespace {

tools::AoutImage sample()
{
    tools::AoutImage image;
    image.machine = 103;  // arm's
    image.text = {0x10, 0, 0, 0, 0x34, 0x12, 0, 0, 0xaa, 0xbb};
    image.data = {8, 0, 0, 0};
    image.bss = 16;
    image.entry = 0x5;
    image.textRelocs = {{0, 0x04000006}, {4, 0x05000004}, {8, 0x04000004}};
    image.dataRelocs = {{0, 0x04000004}};
    return image;
}

// Compares the whole output, so a changed column width or label fails here. The image size is what
// is occupied in memory: 10 + 4 + 16 = 30 bytes, without header or records.
TEST(Dump, PrintsTheHeaderAndEveryRecord)
{
    std::ostringstream out;
    tools::dumpAout(sample(), "prog.exe", out);
    EXPECT_EQ(out.str(),
              "prog.exe: a.out OMAGIC\n"
              "  machine      103 (arm), flags 0x00\n"
              "  text         10 bytes\n"
              "  data         4 bytes\n"
              "  bss          16 bytes\n"
              "  symbols      0 records\n"
              "  entry        0x00000005\n"
              "  text relocs  3 records\n"
              "  data relocs  1 records\n"
              "  image        30 bytes\n"
              "text relocations:\n"
              "  address     info        kind  segment  word\n"
              "  0x00000000  0x04000006  0x04  data     0x00000010\n"
              "  0x00000004  0x05000004  0x05  text     0x00001234  (passed over by the loader)\n"
              "  0x00000008  0x04000004  0x04  text     outside the segment\n"
              "data relocations:\n"
              "  address     info        kind  segment  word\n"
              "  0x00000000  0x04000004  0x04  text     0x00000008\n");
}

// Writing the reread image must give identical bytes, which covers every header field without
// comparing them one by one.
TEST(Dump, ReadsBackWhatIsWritten)
{
    auto file = tools::writeAout(sample());
    auto image = tools::readAout(file, "prog.exe");
    EXPECT_EQ(tools::writeAout(image), file);
    EXPECT_EQ(image.textRelocs.size(), 3u);
    EXPECT_EQ(image.dataRelocs[0].info, 0x04000004u);
}

TEST(Dump, RefusesWhatIsNoWholeOmagicImage)
{
    auto good = tools::writeAout(sample());
    // The sizes matter. A table of 20 bytes leaves 4 over after two records. A text size of
    // 0xfffffff0 plus the other 68 bytes would wrap to 52 in 32 bits and seem to fit the file, so
    // the reader has to add in 64 bits.
    struct Case {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> damage;
        const char *phrase;
    } cases[] = {
        {"short header", [](auto &f) { f.resize(31); }, "shorter than its 32-byte header"},
        {"ZMAGIC", [](auto &f) { fixture::poke16(f, 0, aout::zmagic); }, "a.out ZMAGIC image"},
        {"ELF", [](auto &f) { f[0] = 0x7f; f[1] = 'E'; }, "not an a.out file (magic 0x457f)"},
        {"partial record", [](auto &f) { fixture::poke32(f, 24, 20); }, "not whole 8-byte records"},
        {"truncated", [](auto &f) { f.pop_back(); }, "truncated: the header promises 78 bytes, the file has 77"},
        {"sizes wrap", [](auto &f) { fixture::poke32(f, 4, 0xfffffff0); }, "truncated"},
    };
    for (const Case &c : cases) {
        // Each case damages its own copy, so no damage carries over to the next.
        auto file = good;
        c.damage(file);
        try {
            tools::readAout(file, "prog.exe");
            // Reached only when readAout returns normally, which is a failure for each of these
            // inputs.
            ADD_FAILURE() << c.what << ": read";
        } catch (const tools::Error &e) {
            std::string message = e.what();
            EXPECT_EQ(message.rfind("prog.exe: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.phrase), std::string::npos) << c.what << ": " << message;
        }
    }
}

} // namespace
