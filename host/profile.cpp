// The report of a profiled run. The places that the samples found become
// rows one program at a time (every load of one file together), with that
// file's text symbols read whole into static memory: a place in a program's
// code becomes the function that holds it, a place in a service its slot
// and, folded, the function that called it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "host/profile.h"
#include "internal/line.h"
#include "loader/aout.h"
#include "sys/syscall.h"

namespace {

using profile::Kind;
using profile::noCaller;
using profile::Place;

constinit Line line;
int out = -1, failure = 0;

void send()
{
    int r = line.send(out);
    failure = failure ? failure : r;
}

#define TOSK_SLOT(index, name, kind, type) #name,
constexpr const char *slotNames[] = {TOSK_SLOTS};
#undef TOSK_SLOT
static_assert(sizeof slotNames / sizeof *slotNames == TOSK_SLOT_COUNT);

// ---- the symbols of the program being reported

constexpr uint32_t maxSymbols = 1u << 16, maxStrings = 1u << 20;
aout::Symbol symbols[maxSymbols];
uint32_t symbolCount;
char strings[maxStrings];
int file = -1;  // the program's file: its instructions before a return address
uint32_t textSize;

bool readAt(uint64_t at, void *to, uint32_t n)
{
    return at + n < 0x7fffffff && __seek(file, static_cast<long>(at), SEEK_SET) == static_cast<long>(at) &&
           __read(file, to, n) == static_cast<int>(n);
}

int byValue(const void *a, const void *b)
{
    uint32_t x = static_cast<const aout::Symbol *>(a)->value, y = static_cast<const aout::Symbol *>(b)->value;
    return x < y ? -1 : x > y;
}

// Opens the image in `path` and reads its text symbols, in address order:
// none when it has none (stripped) or cannot be read.
void readSymbols(const char *path)
{
    if (file >= 0)
        __close(file);
    symbolCount = 0;
    file = path[0] ? __open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0) : -1;
    KernelStat st;
    aout::Header h;
    if (file >= 0 && (__fstat(file, &st) < 0 || (st.mode & S_IFMT) != S_IFREG || !readAt(0, &h, sizeof h))) {
        __close(file);
        file = -1;
    }
    if (file < 0)
        return;
    textSize = h.text;
    uint64_t table = sizeof h + uint64_t(h.text) + h.data + h.trsize + h.drsize;
    uint32_t n = h.syms / sizeof(aout::Symbol), length;
    n = n < maxSymbols ? n : maxSymbols;
    if (!readAt(table, symbols, n * sizeof(aout::Symbol)) || !readAt(table + h.syms, &length, 4))
        return;
    length = length < maxStrings ? length : maxStrings - 1;
    if (length < aout::stringsHead || !readAt(table + h.syms, strings, length))
        return;
    strings[length] = 0;
    for (uint32_t i = 0; i < n; i++) {
        const aout::Symbol &s = symbols[i];
        if ((s.type & ~aout::symExternal) == aout::symText && s.value < h.text && s.name >= aout::stringsHead &&
            s.name < length)
            symbols[symbolCount++] = s;
    }
    qsort(symbols, symbolCount, sizeof *symbols, byValue);
}

// The symbol of the function that holds `offset`; null without one.
const aout::Symbol *functionAt(uint32_t offset)
{
    const aout::Symbol *found = nullptr;
    for (uint32_t lo = 0, hi = symbolCount; lo < hi;) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (symbols[mid].value <= offset) {
            found = &symbols[mid];
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return found;
}

// Where the function that holds `offset` begins: the offset itself without symbols.
uint32_t functionStart(uint32_t offset)
{
    const aout::Symbol *s = functionAt(offset);
    return s ? s->value : offset;
}

// Whether the instruction before the ARM return address `ret` (an offset,
// with its Thumb bit) is a direct call (bl, blx) into the function that
// begins at `callee`: only then did that call set the link register, so
// that it names the interrupted function's caller and not an older call.
bool callsInto(uint32_t ret, uint32_t callee)
{
    uint32_t at = ret & ~1u;
    unsigned char b[4];
    if (at < 4 || at > textSize || !readAt(sizeof(aout::Header) + at - 4, b, 4))
        return false;
    int64_t target;
    if (ret & 1) {
        uint32_t hw1 = b[0] | b[1] << 8, hw2 = b[2] | b[3] << 8;
        if ((hw1 & 0xf800) != 0xf000 || (hw2 & 0xc000) != 0xc000)
            return false;
        uint32_t s = hw1 >> 10 & 1, i1 = !((hw2 >> 13 & 1) ^ s), i2 = !((hw2 >> 11 & 1) ^ s);
        int32_t imm = static_cast<int32_t>((s << 24 | i1 << 23 | i2 << 22 | (hw1 & 0x3ff) << 12 | (hw2 & 0x7ff) << 1)
                                           << 7) >> 7;
        target = (hw2 & 0x1000 ? at : at & ~3u) + int64_t(imm);  // bl, or blx into ARM code
    } else {
        uint32_t w = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
        int32_t imm = static_cast<int32_t>(w << 8) >> 6;
        if ((w & 0xfe000000) == 0xfa000000)
            target = int64_t(at) + 4 + imm + (w >> 23 & 2);  // blx into Thumb code
        else if ((w & 0x0f000000) == 0x0b000000 && w >> 28 != 0xf)
            target = int64_t(at) + 4 + imm;  // bl
        else
            return false;
    }
    return target >= 0 && target < textSize && functionStart(static_cast<uint32_t>(target)) == callee;
}

// ---- rows

struct Row {
    Kind kind;
    uint8_t slot;
    uint32_t function;  // a function's start (of a service row: the caller's); 0 where none is shown
    uint32_t caller;    // the start of the function that called it, or noCaller
    uint32_t count;
};
Row rows[profile::placeCount];
unsigned rowCount;

int byKey(const void *a, const void *b)
{
    const Row &x = *static_cast<const Row *>(a), &y = *static_cast<const Row *>(b);
    if (x.kind != y.kind)
        return x.kind < y.kind ? -1 : 1;
    if (x.slot != y.slot)
        return x.slot < y.slot ? -1 : 1;
    if (x.function != y.function)
        return x.function < y.function ? -1 : 1;
    return x.caller < y.caller ? -1 : x.caller > y.caller;
}

int byCount(const void *a, const void *b)
{
    const Row &x = *static_cast<const Row *>(a), &y = *static_cast<const Row *>(b);
    if (x.kind != y.kind)
        return x.kind < y.kind ? -1 : 1;
    if (x.count != y.count)
        return x.count > y.count ? -1 : 1;
    return byKey(a, b);
}

// One frame of a folded stack: a name, or without one the text offset that
// stands for it.
struct Frame {
    const char *name;
    uint32_t offset;
};

Frame frameOf(uint32_t offset)
{
    const aout::Symbol *s = functionAt(offset);
    return s ? Frame{strings + s->name, 0} : Frame{nullptr, offset};
}

// The frames of a row's folded stack below its program's name, outermost
// first; how many there are. A service's row is always a program's: the
// sampler finds a slot by the program's call.
unsigned frames(const Row &r, Frame (&f)[2])
{
    unsigned n = 0;
    switch (r.kind) {
    case Kind::guest:
        if (r.caller != noCaller)
            f[n++] = frameOf(r.caller);
        f[n++] = frameOf(r.function);
        break;
    case Kind::service:
        f[n++] = frameOf(r.function);
        f[n++] = {slotNames[r.slot], 0};
        break;
    case Kind::heap: f[n++] = {"heap", 0}; break;
    default:
        f[n++] = {"tosk", 0};
        f[n++] = {"slot_unknown", 0};
        break;
    }
    return n;
}

// A name as the folded format writes it: its separators, ';' and ' ', become '_'.
inline unsigned char foldedByte(char c) { return c == ';' || c == ' ' ? '_' : static_cast<unsigned char>(c); }

int byFrame(const Frame &x, const Frame &y)
{
    if (!x.name || !y.name)
        return x.name ? 1 : y.name ? -1 : x.offset < y.offset ? -1 : x.offset > y.offset;
    const char *a = x.name, *b = y.name;
    while (*a && foldedByte(*a) == foldedByte(*b))
        a++, b++;
    return foldedByte(*a) < foldedByte(*b) ? -1 : foldedByte(*a) > foldedByte(*b);
}

// Rows in the order of the stacks that the folded view writes for them: on
// ARM a trampoline that the link register shows under its caller writes the
// same stack as the slot that it jumped to.
int byStack(const void *a, const void *b)
{
    Frame x[2], y[2];
    unsigned m = frames(*static_cast<const Row *>(a), x);
    unsigned n = frames(*static_cast<const Row *>(b), y);
    for (unsigned i = 0; i < m && i < n; i++)
        if (int c = byFrame(x[i], y[i]))
            return c;
    return m < n ? -1 : m > n;
}

// The rows of the places in `group` (the programs of one file), merged: by
// function and by slot, and for the folded view by the stack written.
void makeRows(const profile::Samples &s, const unsigned *groupOf, unsigned group, bool folded)
{
    rowCount = 0;
    for (unsigned i = 0; i < profile::placeCount; i++) {
        const Place &p = s.places[i];
        if (p.kind == Kind::free || groupOf[p.program] != group)
            continue;
        Row r{p.kind, p.slot, 0, noCaller, p.count};
        if (p.kind == Kind::guest) {
            r.function = functionStart(p.at);
            if (folded && p.caller != noCaller && callsInto(p.caller, r.function))
                r.caller = functionStart(p.caller & ~1u);
        } else if (p.kind == Kind::service && folded && p.program) {
            r.function = functionStart(p.at);
        }
        rows[rowCount++] = r;
    }
    int (*order)(const void *, const void *) = folded ? byStack : byKey;
    qsort(rows, rowCount, sizeof *rows, order);
    unsigned merged = 0;
    for (unsigned i = 0; i < rowCount; i++) {
        if (merged && order(&rows[merged - 1], &rows[i]) == 0)
            rows[merged - 1].count += rows[i].count;
        else
            rows[merged++] = rows[i];
    }
    rowCount = merged;
}

// A function's name, or its offset into the text ("text+0x1a0") without symbols.
void function(uint32_t offset)
{
    if (const aout::Symbol *s = functionAt(offset)) {
        line.escaped(strings + s->name);
    } else {
        line << "text+";
        line.hex(offset);
    }
}

void name(const Row &r)
{
    switch (r.kind) {
    case Kind::guest: function(r.function); break;
    case Kind::service: line << slotNames[r.slot]; break;
    case Kind::heap: line << "code in the heap of no program known"; break;
    default: line << "tosk, slot unknown"; break;
    }
}

void foldedName(const char *n)
{
    for (; *n; n++)
        line.escaped(foldedByte(*n));
}

// ---- the two views

void percent(uint32_t part, uint32_t whole)
{
    char text[16];
    snprintf(text, sizeof text, "%6.2f", whole ? 100.0 * part / whole : 0.0);
    line << text;
}

void flatTable(const char *heading, Kind kind, uint32_t total)
{
    uint32_t sum = 0;
    for (unsigned i = 0; i < rowCount; i++)
        sum += rows[i].kind == kind ? rows[i].count : 0;
    if (!sum)
        return;
    line << "  " << heading;
    send();
    line << "   samples       %  cumul.  " << (kind == Kind::service ? "slot" : "function");
    send();
    uint32_t cumulative = 0;
    for (unsigned i = 0; i < rowCount; i++) {
        const Row &r = rows[i];
        if (r.kind != kind)
            continue;
        cumulative += r.count;
        char count[16];
        snprintf(count, sizeof count, "%10lu", static_cast<unsigned long>(r.count));
        line << count << "  ";
        percent(r.count, total);
        line << "  ";
        percent(cumulative, total);
        line << "  ";
        name(r);
        send();
    }
}

void flat(const char *program, uint32_t total)
{
    qsort(rows, rowCount, sizeof *rows, byCount);
    uint32_t sum = 0;
    for (unsigned i = 0; i < rowCount; i++)
        sum += rows[i].count;
    line << "";
    send();
    if (program)
        line.escaped(program);
    else
        line << "no program known";
    char share[48];
    snprintf(share, sizeof share, " (%.2f %%)", total ? 100.0 * sum / total : 0.0);
    line << ": " << static_cast<long long>(sum) << (sum == 1 ? " sample" : " samples") << share;
    send();
    flatTable("in its code:", Kind::guest, total);
    flatTable("in tosk's services that it called:", Kind::service, total);
    flatTable("elsewhere:", Kind::heap, total);
    flatTable("in tosk, where no call of a slot was found:", Kind::host, total);
}

void folded(const char *program)
{
    for (unsigned i = 0; i < rowCount; i++) {
        Frame f[2];
        unsigned n = frames(rows[i], f);
        if (program) {
            foldedName(program);
            line << ';';
        }
        for (unsigned j = 0; j < n; j++) {
            if (j)
                line << ';';
            if (f[j].name) {
                foldedName(f[j].name);
            } else {
                line << "text+";
                line.hex(f[j].offset);
            }
        }
        line << ' ' << static_cast<long long>(rows[i].count);
        send();
    }
}

}  // namespace

int profile::report(int fd, const Samples &s, unsigned hz, Format format)
{
    out = fd;
    failure = 0;
    // Each program's group: the first program loaded from the same file.
    unsigned groupOf[maxPrograms + 1] = {};
    for (unsigned i = 0; i < s.programCount; i++) {
        groupOf[i + 1] = i + 1;
        for (unsigned j = 0; j < i; j++)
            if (!strcmp(s.programs[i].path, s.programs[j].path) && !strcmp(s.programs[i].name, s.programs[j].name)) {
                groupOf[i + 1] = groupOf[j + 1];
                break;
            }
    }
    if (format == Format::flat) {
        // The kernel checks the timer at its own tick, which may be slower than asked.
        char time[64];
        snprintf(time, sizeof time, "%.3f s of processor time", s.nanoseconds / 1e9);
        line << "flat profile: " << static_cast<long long>(s.total) << " samples in " << time << " (asked "
             << static_cast<long long>(hz) << " a second, had ";
        snprintf(time, sizeof time, "%.0f", s.nanoseconds > 0 ? s.total / (s.nanoseconds / 1e9) : 0.0);
        line << time << ")";
        if (s.lost)
            line << ", " << static_cast<long long>(s.lost) << " of them lost (more places than the table holds)";
        send();
    }
    for (unsigned g = 0; g <= s.programCount; g++) {
        if (g && groupOf[g] != g)
            continue;
        const RunningProgram *p = g ? &s.programs[g - 1] : nullptr;
        readSymbols(p ? p->path : "");
        makeRows(s, groupOf, g, format == Format::folded);
        if (!rowCount)
            continue;
        if (format == Format::flat)
            flat(p ? p->name : nullptr, s.total);
        else
            folded(p ? p->name : nullptr);
    }
    if (file >= 0)
        __close(file);
    file = -1;
    return failure;
}
