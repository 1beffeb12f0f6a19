// The traced table: each function slot is a wrapper, made from the slot
// list by one template over the slot's type, that passes the call on
// untouched and writes one line, strace's way:
//     [1] fopen("data.txt", "r") = #0
// with direct writes from static memory, so the guests' heap (whose order
// they can observe) and the streams see nothing of it. An argument is shown
// as the call saw it: an input as it was before the call, a buffer that the
// call fills as it is after, and only when the call succeeded. A call that
// does not come back (exit, abort) or that runs a program (their_start) is
// written before it is made, its result after on a line of its own. The
// slots that slots.h marks as formatted show the arguments that their format
// names, taken with va_arg as the call took them: the host is built for the
// guests' ABI.
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "core/startup.h"
#include "fmt/format.h"
#include "host/trace.h"
#include "internal/line.h"
#include "internal/stream.h"
#include "services/host.h"
#include "sys/syscall.h"

namespace {

int out = -1;
const char *outName;
const char *(*causeOf)(int error);
bool outFailed;
const unsigned char *areaStart;
size_t areaSize;
constinit Line line;
HostServices traced;
int probe[2] = {-1, -1};  // a pipe through which guest memory is read

constexpr size_t shownChars = 40;
constexpr size_t formatChars = 255;  // of a format, decoded no further
constexpr size_t whole = SIZE_MAX;

// Ends the line and writes it. The first write that fails is reported
// once, on standard error; the guest's run goes on as it would untraced.
void emit()
{
    int error = line.send(out);
    if (!error || outFailed)
        return;
    outFailed = true;
    const char *cause = causeOf ? causeOf(error) : nullptr;
    line << "tosk-run: trace: " << outName << ": ";
    if (cause)
        line << cause;
    else
        line << "error " << -error;
    line.send(2);
}

// Copies up to n bytes of guest memory at p into `to` through the pipe, so
// that memory which cannot be read gives an error rather than a fault.
// Returns how many bytes could be read.
size_t peek(const void *p, char *to, size_t n)
{
    int r = probe[1] >= 0 ? __write(probe[1], p, n) : -1;
    return r > 0 ? static_cast<size_t>(__read(probe[0], to, r) == r ? r : 0) : 0;
}

template <typename T> bool fetch(const void *p, T &v)
{
    return peek(p, reinterpret_cast<char *>(&v), sizeof v) == sizeof v;
}

// ---- how values look

void address(const void *p)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    if (!p)
        line << "NULL";
    else if (b >= areaStart && b < areaStart + areaSize)
        line.hex(static_cast<uintptr_t>(b - areaStart)) << " in area";
    else
        line.hex(reinterpret_cast<uintptr_t>(p));
}

void unsignedNumber(unsigned long long v)
{
    char text[24];
    snprintf(text, sizeof text, "%llu", v);
    line << text;
}

void hexNumber(unsigned long long v)
{
    char text[24];
    snprintf(text, sizeof text, "%#llx", v);
    line << text;
}

void realNumber(double v)
{
    char text[32];
    snprintf(text, sizeof text, "%.15g", v);
    line << text;
}

void byte(unsigned char c, char quote)
{
    if (c == quote)
        line << '\\' << quote;
    else if (c >= 128)
        line << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
    else
        line.escaped(c);
}

void character(int c)
{
    line << '\'';
    byte(static_cast<unsigned char>(c), '\'');
    line << '\'';
}

// n bytes in quotes: a string's to its terminator, with "..." when it goes
// on past them, or (exact) all n of them.
void quoted(const char *bytes, size_t n, bool exact = false)
{
    size_t i = 0;
    line << '"';
    for (; i < n && i < shownChars && (exact || bytes[i]); i++)
        byte(bytes[i], '"');
    bool complete = exact ? i == n : i < n && !bytes[i];
    line << '"' << (complete ? "" : "...");
}

void stream(const void *f, int place)
{
    const char *names[] = {"stdin", "stdout", "stderr"};
    if (place < 0)
        address(f);
    else if (place < 3)
        line << names[place];
    else
        line << '#' << place - 3;
}

// A stream's place: 0 to 2 for the standard ones, 3 + n for the n-th that
// fopen gave, -1 for none.
int placeOf(const FILE *f)
{
    for (int i = 0; i < 3; i++)
        if (f == &__stdStreams[i])
            return i;
    for (int i = 0; f && i < stream::userSlots; i++)
        if (f == __userFiles[i])
            return 3 + i;
    return -1;
}

// A string as far as the call reads it (at most its limit) and the trace
// shows it: shown by its address when none of it can be read.
struct Text {
    const char *at;
    size_t limit;
    size_t got = 0;
    char bytes[shownChars + 1] = {};

    void read()
    {
        size_t want = limit < sizeof bytes ? limit : sizeof bytes;
        got = at && want ? peek(at, bytes, want) : 0;
    }
    void put() const
    {
        if (at && got)
            quoted(bytes, got);
        else
            address(at);
    }
};

void string(const char *s, size_t limit)
{
    Text t{s, limit};
    t.read();
    t.put();
}

// ---- what the trace knows of each slot beyond its type

// Bit i of a mask stands for argument i.
struct Facts {
    const char *name;
    unsigned counted = 0;    // a string read no further than the count (the last integer argument)
    unsigned unread = 0;     // a buffer that the call does not read: shown by its address
    unsigned filled = 0;     // a buffer that the call fills: shown after it, when it succeeded
    bool announced = false;  // written before the call: it does not come back, or runs a program
};
constexpr Facts slotFacts[] = {
    {.name = "their_start", .announced = true}, {.name = "exit", .announced = true},
    {.name = "abort", .announced = true},       {.name = "fgets", .counted = 0b1, .filled = 0b1},
    {.name = "strcpy", .filled = 0b1},          {.name = "strncpy", .counted = 0b11, .filled = 0b1},
    {.name = "strncmp", .counted = 0b11},       {.name = "strncat", .counted = 0b10},
    {.name = "setvbuf", .unread = 0b10},        {.name = "tmpnam", .filled = 0b1},
};

constexpr bool same(const char *a, const char *b) { return *a == *b && (!*a || same(a + 1, b + 1)); }

constexpr Facts factsOf(const char *name)
{
    for (const Facts &f : slotFacts)
        if (same(f.name, name))
            return f;
    return {.name = name};
}

#define TOSK_SLOT(index, name, kind, type) #name,
constexpr const char *slotNames[] = {TOSK_SLOTS};
#undef TOSK_SLOT
constexpr bool eachFactNamesASlot()
{
    for (const Facts &f : slotFacts) {
        bool found = false;
        for (const char *name : slotNames)
            found |= same(f.name, name);
        if (!found)
            return false;
    }
    return true;
}
static_assert(eachFactNamesASlot());

// The slots that slots.h marks as formatted have wrappers of their own,
// below, made from the mark: a va_list (on i386 a plain char *) is told
// from a string by it alone.
#define TOSK_SLOT(index, name, kind, type)
#define TOSK_FORMAT(name, reading) #name,
constexpr const char *formattedNames[] = {TOSK_SLOTS_WITH(TOSK_FORMAT)};
#undef TOSK_FORMAT
#undef TOSK_SLOT
constexpr bool formatted(const char *name)
{
    for (const char *f : formattedNames)
        if (same(f, name))
            return true;
    return false;
}

// ---- the arguments of a call

// How a string argument is taken: how far, and whether after the call.
struct Take {
    size_t limit = whole;
    bool later = false;
};

constexpr Take takeOf(const Facts &f, unsigned i, size_t count)
{
    return {f.unread >> i & 1 ? 0 : f.counted >> i & 1 ? count : whole, static_cast<bool>(f.filled >> i & 1)};
}

// An argument or a result as the line shows it, taken when the call has
// read it: an input before the call, a buffer that it fills after.
struct Shown {
    enum class Kind : unsigned char { number, real, address, text, stream } kind;
    long long integer = 0;  // a number; a stream's place
    double floating = 0;
    const void *at = nullptr;
    bool later = false;  // a text that the call fills
    Text text{};

    void put(bool filled)
    {
        switch (kind) {
        case Kind::number: line << integer; break;
        case Kind::real: realNumber(floating); break;
        case Kind::address: address(at); break;
        case Kind::stream: stream(at, static_cast<int>(integer)); break;
        case Kind::text:
            if (later && filled)
                text.read();
            text.put();
            break;
        }
    }
};

Shown shown(long long v) { return {Shown::Kind::number, v}; }
Shown shown(int v, Take) { return shown(v); }
Shown shown(unsigned v, Take) { return shown(v); }
Shown shown(long v, Take) { return shown(v); }
Shown shown(unsigned long v, Take) { return shown(static_cast<long long>(v)); }
Shown shown(double v, Take) { return {Shown::Kind::real, 0, v}; }
Shown shown(FILE *f, Take) { return {Shown::Kind::stream, placeOf(f), 0, f}; }
Shown shown(const char *s, Take t)
{
    Shown r{Shown::Kind::text, 0, 0, s, t.later, {s, t.limit}};
    if (!t.later)
        r.text.read();
    return r;
}
Shown shown(char *s, Take t) { return shown(static_cast<const char *>(s), t); }
// Functions, records and the rest, by their address.
template <typename T> Shown shown(T *p, Take)
{
    return {Shown::Kind::address, 0, 0, reinterpret_cast<const void *>(p)};
}

// Whether the call filled its buffers (they all return one of them, or null).
template <typename R> bool succeeded(R *r) { return r; }
template <typename R> bool succeeded(R) { return true; }

// The count of a counted call: its last integer argument.
inline void noteCount(size_t &count, size_t v) { count = v; }
inline void noteCount(size_t &count, int v) { count = static_cast<size_t>(v); }
template <typename T> void noteCount(size_t &, T) {}

// "[depth] name(a, b, ..." up to the last of the n arguments.
void opening(const char *name, Shown *arguments, size_t n, bool filled)
{
    line << '[' << __startDepth << "] " << name << '(';
    for (size_t i = 0; i < n; i++) {
        line << (i ? ", " : "");
        arguments[i].put(filled);
    }
}

// The wrapper of a slot of type T. No variadic type has one: such a slot
// needs its TOSK_FORMAT mark in slots.h.
template <typename T> struct Traced;

template <typename R, typename... A> struct Traced<R(A...)> {
    template <R (*F)(A...), const char *Name> static R slot(A... a)
    {
        constexpr Facts facts = factsOf(Name);
        [[maybe_unused]] size_t count = 0;
        (noteCount(count, a), ...);
        [[maybe_unused]] unsigned i = 0;
        Shown arguments[] = {shown(a, takeOf(facts, i++, count))..., shown(0)};  // the last: no empty array
        constexpr size_t n = sizeof...(A);
        if constexpr (facts.announced) {
            opening(Name, arguments, n, false);
            line << ") ...";
            emit();
        }
        if constexpr (__is_same(R, void)) {
            F(a...);
            if constexpr (!facts.announced) {
                opening(Name, arguments, n, true);
                line << ')';
                emit();
            }
        } else {
            R r = F(a...);
            Shown result = shown(r, {facts.counted & 1 ? count : whole});
            if constexpr (facts.announced) {
                line << '[' << __startDepth << "] " << Name;
            } else {
                opening(Name, arguments, n, succeeded(r));
                line << ')';
            }
            line << " = ";
            result.put(true);
            emit();
            return r;
        }
    }
};

// ---- the formatted slots

// A printf conversion's argument, as the call took it from args; false
// for a conversion that the formatter does not know.
bool printfArgument(const fmt::Conversion &s, fmt::Length len, va_list &args)
{
    switch (s.conv) {
    case 'd':
    case 'i': line << static_cast<long long>(fmt::signedArg(args, len)); return true;
    case 'u': unsignedNumber(fmt::unsignedArg(args, len)); return true;
    case 'o':
    case 'x':
    case 'X': hexNumber(fmt::unsignedArg(args, len)); return true;
    case 'p':
    case 'n': address(va_arg(args, const void *)); return true;
    case 'c':
        if (len == fmt::Length::l)
            unsignedNumber(va_arg(args, __WINT_TYPE__));
        else
            character(va_arg(args, int));
        return true;
    case 's':
        if (len == fmt::Length::l)
            address(va_arg(args, const void *));
        else
            string(va_arg(args, const char *), s.prec >= 0 ? static_cast<size_t>(s.prec) : whole);
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        realNumber(len == fmt::Length::L ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double));
        return true;
    }
    return false;
}

// The arguments that a printf format names, each after ", ", up to the
// first conversion that the formatter does not know (shown as "...").
void printfArguments(const char *format, va_list args)
{
    char f[formatChars + 1];
    f[peek(format, f, formatChars)] = 0;
    for (const char *p = f; (p = strchr(p, '%'));) {
        const char *start = p++;
        va_list stars;  // the arguments of the conversion's "*"s
        va_copy(stars, args);
        fmt::Conversion s;
        fmt::Length len = fmt::Length::none;
        bool parsed = fmt::parseConversion(p, args, s, len);
        for (const char *c = start; c < p; c++)
            if (*c == '*')
                line << ", " << va_arg(stars, int);
        va_end(stars);
        if (parsed && s.conv == '%')
            continue;
        line << ", ";
        if (!parsed || !printfArgument(s, len, args)) {
            line << "...";
            return;
        }
    }
}

// A scanf directive after its "%", as the scanner reads it.
struct Directive {
    bool assign;
    unsigned long width;  // 0: none given
    fmt::Length len;
    char conv;
};

// Reads a directive; false for one that the scanner does not know.
bool directive(const char *&f, Directive &d)
{
    d.assign = *f != '*';
    f += !d.assign;
    d.width = 0;
    for (; isdigit(static_cast<unsigned char>(*f)); f++)
        if (d.width < 100000000)
            d.width = d.width * 10 + (*f - '0');
    const char *lengths = "hlLjzt";
    d.len = fmt::Length::none;
    if (*f && strchr(lengths, *f)) {
        char c = *f++;
        bool twice = (c == 'h' || c == 'l') && *f == c;
        f += twice;
        d.len = c == 'h'   ? (twice ? fmt::Length::hh : fmt::Length::h)
                : c == 'l' ? (twice ? fmt::Length::ll : fmt::Length::l)
                : c == 'L' ? fmt::Length::L
                : c == 'j' ? fmt::Length::j
                : c == 'z' ? fmt::Length::z
                           : fmt::Length::t;
    }
    d.conv = *f;
    if (!d.conv || !strchr("csdiuoxXpaAeEfFgGn[", d.conv))
        return false;
    f++;
    if (d.conv == '[') {  // a "]" first is a member
        f += *f == '^';
        f += *f == ']';
        while (*f && *f != ']')
            f++;
        if (!*f)
            return false;
        f++;
    }
    return true;
}

template <typename S, typename U> void integerAt(const void *p, bool isSigned)
{
    U v;
    if (!fetch(p, v))
        return;
    line << " -> ";
    if (isSigned)
        line << static_cast<long long>(static_cast<S>(v));
    else
        unsignedNumber(v);
}

template <typename T> void realAt(const void *p)
{
    T v;
    if (!fetch(p, v))
        return;
    line << " -> ";
    realNumber(static_cast<double>(v));
}

// What a scanf directive stored at p, after " -> ", when it can be read.
void received(const void *p, const Directive &d)
{
    using L = fmt::Length;
    bool isSigned = d.conv == 'd' || d.conv == 'i' || d.conv == 'n';
    switch (d.conv) {
    case 'c':
    case 's':
    case '[': {
        // %c stores its width in bytes (1 by default), the others a string of at most their width
        size_t n = d.conv == 'c' ? (d.width ? d.width : 1) : d.width ? d.width + 1 : whole;
        Text t{static_cast<const char *>(p), n};
        t.read();
        if (t.got) {
            line << " -> ";
            quoted(t.bytes, t.got, d.conv == 'c');
        }
        return;
    }
    case 'p': {
        const void *v;
        if (fetch(p, v)) {
            line << " -> ";
            address(v);
        }
        return;
    }
    case 'a':
    case 'A':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        if (d.len == L::L)
            realAt<long double>(p);
        else if (d.len == L::l)
            realAt<double>(p);
        else
            realAt<float>(p);
        return;
    }
    switch (d.len) {
    case L::hh: integerAt<signed char, unsigned char>(p, isSigned); break;
    case L::h: integerAt<short, unsigned short>(p, isSigned); break;
    case L::l: integerAt<long, unsigned long>(p, isSigned); break;
    case L::ll:
    case L::L:
    case L::j: integerAt<long long, unsigned long long>(p, isSigned); break;
    case L::z:
    case L::t: integerAt<ptrdiff_t, size_t>(p, isSigned); break;
    default: integerAt<int, unsigned>(p, isSigned); break;
    }
}

// The pointers that a scanf format names, each after ", ", with what it
// received when the call stored through it: the first `assigned` that
// assign, and a %n before the last of those.
void scanfArguments(const char *format, va_list args, int assigned)
{
    char f[formatChars + 1];
    f[peek(format, f, formatChars)] = 0;
    int stored = 0;
    for (const char *p = f; (p = strchr(p, '%'));) {
        if (*++p == '%') {
            p++;
            continue;
        }
        Directive d;
        if (!directive(p, d)) {
            line << ", ...";
            return;
        }
        if (!d.assign)
            continue;
        const void *dest = va_arg(args, const void *);
        line << ", ";
        address(dest);
        if (d.conv == 'n' ? stored < assigned : stored++ < assigned)
            received(dest, d);
    }
}

enum class Decode { printf, scanf };

// The line of a variadic slot: its fixed arguments, the format last, then
// the arguments that the format names, decoded from args (of a printf that
// failed, which may have stopped anywhere, none).
template <size_t n> int logged(const char *name, int r, Shown (&fixed)[n], const char *format, va_list args, Decode how)
{
    opening(name, fixed, n, r >= 0);
    if (how == Decode::scanf)
        scanfArguments(format, args, r);
    else if (r >= 0)
        printfArguments(format, args);
    else
        line << ", ...";
    line << ") = " << r;
    emit();
    return r;
}

// The wrappers of a reading of slots.h, for a slot with a va_list and one
// with "...": V, of the slot's family, takes the va_list and does the
// call's work, on the slot's arguments before the format (Lead); `fills`
// when that is a buffer that the call writes, shown after it.
template <auto V, Decode how, bool fills, typename... Lead> struct Formatted {
    template <const char *Name> static int slot(Lead... lead, const char *format, va_list ap)
    {
        va_list args;
        va_copy(args, ap);
        Shown fixed[] = {shown(lead, {.later = fills})..., shown(format, {})};
        int r = logged(Name, V(lead..., format, ap), fixed, format, args, how);
        va_end(args);
        return r;
    }

    template <const char *Name> static int slot(Lead... lead, const char *format, ...)
    {
        va_list ap;
        va_start(ap, format);
        int r = slot<Name>(lead..., format, ap);
        va_end(ap);
        return r;
    }
};

// Each reading that slots.h gives, under its name there.
namespace reading {
using PRINTF_STDOUT = Formatted<vprintf, Decode::printf, false>;
using PRINTF_STREAM = Formatted<vfprintf, Decode::printf, false, FILE *>;
using PRINTF_STRING = Formatted<vsprintf, Decode::printf, true, char *>;
using SCANF_STRING = Formatted<vsscanf, Decode::scanf, false, const char *>;
}  // namespace reading

// Each slot's name, as a template argument needs it.
namespace names {
#define TOSK_SLOT(index, name, kind, type) constexpr char name[] = #name;
TOSK_SLOTS
#undef TOSK_SLOT
}  // namespace names

template <typename T, T *F, const char *Name> void install(T *&slot)
{
    if constexpr (!formatted(Name))
        slot = &Traced<T>::template slot<F, Name>;
}

}  // namespace

HostServices *trace::table(int fd, const char *name, const char *(*cause)(int error), const void *area,
                           size_t size)
{
    out = fd;
    outName = name;
    causeOf = cause;
    __pipe(probe);
    areaStart = static_cast<const unsigned char *>(area);
    areaSize = size;
    traced = services::table;
#define TOSK_SLOT(index, name, kind, type) TOSK_TRACE_##kind(name, type)
#define TOSK_TRACE_FUNC(name, type) install<__typeof__(type), &::name, names::name>(traced.name);
#define TOSK_TRACE_NUMBER(name, type)
#define TOSK_TRACE_DATA(name, type)
#define TOSK_TRACE_STREAM(name, type)
#define TOSK_TRACE_NONE(name, type)
#define TOSK_FORMAT(name, how) traced.name = &reading::how::slot<names::name>;
    TOSK_SLOTS_WITH(TOSK_FORMAT)
#undef TOSK_FORMAT
#undef TOSK_SLOT
    return &traced;
}
