// The profile's search for the guest's call into a slot, on a stack image
// made here: a program of two trampolines and two calls into them, and
// stacks that hold their return addresses among other words.
#include <string.h>
#include "host/sampling.h"
#include "tests/runtime/check.h"

namespace {

constexpr uint32_t textSize = 192, dataSize = 32;
constexpr unsigned staleSlot = 3, liveSlot = 7;
// Where the trampolines and the calls into them lie in the text.
constexpr uint32_t staleTrampoline = 64, liveTrampoline = 96, staleCall = 16, liveCall = 32;

alignas(4) unsigned char image[textSize + dataSize];
RunningProgram program;
uintptr_t entries[TOSK_SLOT_COUNT];

void put16(uint32_t at, uint32_t v)
{
    image[at] = static_cast<unsigned char>(v);
    image[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(uint32_t at, uint32_t v)
{
    put16(at, v & 0xffff);
    put16(at + 2, v >> 16);
}

uint32_t dataAddress() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image) + textSize); }

#if defined(__i386__)
// mov the services pointer, %eax; jmp *4slot(%eax)
void trampoline(uint32_t at, unsigned slot)
{
    image[at] = 0xa1;
    put32(at + 1, dataAddress());
    image[at + 5] = 0xff;
    image[at + 6] = 0x60;
    image[at + 7] = static_cast<unsigned char>(4 * slot);
}

// call rel32; returns the return address's offset.
uint32_t call(uint32_t at, uint32_t target)
{
    image[at] = 0xe8;
    put32(at + 1, target - (at + 5));
    return at + 5;
}

constexpr uintptr_t thumb = 0;
#else
// ldr.w ip, [pc, #12]; ldr.w ip, [ip]; ldr.w ip, [ip, #4slot]; bx ip; then
// the literal: the services pointer's address.
void trampoline(uint32_t at, unsigned slot)
{
    put16(at, 0xf8df);
    put16(at + 2, 0xc000 | 12);
    put32(at + 4, 0xc000f8dc);
    put16(at + 8, 0xf8dc);
    put16(at + 10, 0xc000 | 4 * slot);
    put16(at + 12, 0x4760);
    put32(at + 16, dataAddress());
}

// bl from Thumb code; returns the return address's offset.
uint32_t call(uint32_t at, uint32_t target)
{
    uint32_t offset = target - (at + 4), s = offset >> 31;
    uint32_t j1 = !((offset >> 23 & 1) ^ s), j2 = !((offset >> 22 & 1) ^ s);
    put16(at, 0xf000 | s << 10 | (offset >> 12 & 0x3ff));
    put16(at + 2, 0xd000 | j1 << 13 | j2 << 11 | (offset >> 1 & 0x7ff));
    return at + 4;
}

constexpr uintptr_t thumb = 1;
#endif

uint32_t staleReturn, liveReturn;

uintptr_t address(uint32_t offset) { return reinterpret_cast<uintptr_t>(image) + offset + thumb; }

profile::Known known()
{
    uintptr_t low = reinterpret_cast<uintptr_t>(image);
    return {&program, 1, low, low + textSize, entries};
}

void setUp()
{
    trampoline(staleTrampoline, staleSlot);
    trampoline(liveTrampoline, liveSlot);
    staleReturn = call(staleCall, staleTrampoline);
    liveReturn = call(liveCall, liveTrampoline);
    program.image = image;
    program.text = textSize;
    program.data = dataSize;
    program.bss = 0;
    // The sample lies just past the start of the live slot's function.
    entries[staleSlot] = 0x1000;
    entries[liveSlot] = 0x2000;
}

constexpr uintptr_t pc = 0x2010;
constexpr size_t stackWords = 1024;
constexpr unsigned none = ~0u;

// What a stack holds: up to two return addresses at word indices, a word
// that is no return address after a call, and the link register.
struct Case {
    const char *what;
    size_t staleAt, liveAt;  // word indices; stackWords for none
    bool linkIsStale, linkIsLive;
    unsigned slot;           // expected; `none` for no call found
};

void testCases()
{
    constexpr size_t no = stackWords;
    const Case cases[] = {
        {"a stale word below the live one is passed over", 2, 9, false, false, liveSlot},
        {"a stale word above the live one is not reached", 9, 2, false, false, liveSlot},
        {"the stale word alone is the call", 2, no, false, false, staleSlot},
        {"the live word at the last word looked at beyond the stale one", 0, 511, false, false, liveSlot},
        {"the live word just beyond that", 0, 512, false, false, staleSlot},
        {"the link register's stale call gives way to the stack's live one", no, 9, true, false, liveSlot},
        {"the link register's live call before the stack", 2, no, false, true, liveSlot},
        {"no return address anywhere", no, no, false, false, none},
    };
    static uintptr_t stack[stackWords];
    for (const Case &c : cases) {
        for (size_t i = 0; i < stackWords; i++)  // words of text that follow no call, and others
            stack[i] = i % 3 ? address(liveTrampoline) : i;
        if (c.staleAt < stackWords)
            stack[c.staleAt] = address(staleReturn);
        if (c.liveAt < stackWords)
            stack[c.liveAt] = address(liveReturn);
        uintptr_t link = c.linkIsStale ? address(staleReturn) : c.linkIsLive ? address(liveReturn) : 0;
        profile::Place p{};
        bool found = profile::slotCalled(known(), pc, link, stack, stackWords, p);
        if (!CHECK(found == (c.slot != none)))
            printf("  %s\n", c.what);
        if (!found || c.slot == none)
            continue;
        uint32_t expected = c.slot == liveSlot ? liveReturn : staleReturn;
        if (!CHECK(p.slot == c.slot && p.at == expected && p.program == 1 && p.kind == profile::Kind::service))
            printf("  %s: slot %u at %u\n", c.what, p.slot, static_cast<unsigned>(p.at));
    }
}

// Only the words given are read: a return address just past them is not.
void testBounds()
{
    uintptr_t stack[2] = {0, address(liveReturn)};
    profile::Place p{};
    CHECK(!profile::slotCalled(known(), pc, 0, stack, 1, p));
    CHECK(profile::slotCalled(known(), pc, 0, stack, 2, p) && p.slot == liveSlot);
}

}  // namespace

int main()
{
    setUp();
    testCases();
    testBounds();
    return check::summary();
}
