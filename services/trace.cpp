// The traced table: each function slot is a wrapper, made from the slot
// list by one template over the slot's type, that passes the call on
// untouched and then writes one line, strace's way:
//     [1] fopen("data.txt", "r") = #0
// with direct writes from static memory, so the guests' heap (whose order
// they can observe) and the streams see nothing of it. A call that does not
// come back (exit, abort) or that runs a program (their_start) is written
// before it is made, its result after on a line of its own.
#include <assert.h>
#include <ctype.h>
#include <errno.h>
#include <locale.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "line.h"
#include "services/host.h"
#include "services/trace.h"
#include "startup.h"
#include "stream.h"
#include "syscall.h"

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

// How far a call reads its string arguments, so that the trace reads no
// further: to the terminator, at most the call's count (its last argument)
// for a counted string, nothing of a buffer that it only fills (shown by
// its address). Bit i stands for argument i.
struct Reads {
    const char *name;
    unsigned counted, filled;
};
constexpr Reads reads[] = {
    {"strncmp", 0b11, 0}, {"strncpy", 0b11, 0}, {"strncat", 0b10, 0}, {"setvbuf", 0, 0b10},
};
size_t limit = whole;        // of the string being shown
size_t resultLimit = whole;  // of a string result: a counted first argument's

void show(const char *s)
{
    char copy[shownChars + 1];
    size_t want = limit < sizeof copy ? limit : sizeof copy;
    size_t got = s && want ? peek(s, copy, want) : 0;
    if (!s) {
        line << "NULL";
        return;
    }
    if (!got) {
        line.hex(reinterpret_cast<uintptr_t>(s));
        return;
    }
    line << '"';
    size_t i = 0;
    for (; i < got && i < shownChars && copy[i]; i++) {
        unsigned char c = copy[i];
        if (c == '"')
            line << "\\\"";
        else if (c >= 128)
            line << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        else
            line.escaped(c);
    }
    line << '"' << (i < got && !copy[i] ? "" : "...");
}

void show(char *s) { show(static_cast<const char *>(s)); }

void show(FILE *f)
{
    const char *names[] = {"stdin", "stdout", "stderr"};
    for (int i = 0; i < 3; i++)
        if (f == &__stdStreams[i]) {
            line << names[i];
            return;
        }
    for (int i = 0; i < stream::userSlots; i++)
        if (f && f == __userFiles[i]) {
            line << '#' << i;
            return;
        }
    if (!f)
        line << "NULL";
    else
        line.hex(reinterpret_cast<uintptr_t>(f));
}

void show(const void *p)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    if (!p)
        line << "NULL";
    else if (b >= areaStart && b < areaStart + areaSize)
        line.hex(static_cast<uintptr_t>(b - areaStart)) << " in area";
    else
        line.hex(reinterpret_cast<uintptr_t>(p));
}

void show(int v) { line << v; }
void show(unsigned v) { line << static_cast<long long>(v); }
void show(long v) { line << static_cast<long long>(v); }
void show(unsigned long v) { line << static_cast<long long>(v); }
void show(double v) { line << (v < 0 ? "-" : "") << static_cast<long long>(v < 0 ? -v : v) << ".."; }  // the integer part

// Functions, records and the rest, by their address.
template <typename T> void show(T *p) { show(reinterpret_cast<const void *>(p)); }

// The count of a counted call: its last argument, a size_t.
size_t countOf(size_t v) { return v; }
template <typename T> size_t countOf(T) { return 0; }

template <typename T> void showArgument(unsigned i, size_t count, unsigned counted, unsigned filled, T a)
{
    limit = filled >> i & 1 ? 0 : counted >> i & 1 ? count : whole;
    show(a);
    limit = resultLimit;
}

template <typename... A> void call(const char *name, A... a)
{
    [[maybe_unused]] unsigned counted = 0, filled = 0;
    for (const Reads &r : reads)
        if (!strcmp(r.name, name))
            counted = r.counted, filled = r.filled;
    [[maybe_unused]] size_t count = 0;
    ((count = countOf(a)), ...);
    resultLimit = counted & 1 ? count : whole;
    line << '[' << __startDepth << "] " << name << '(';
    [[maybe_unused]] const char *separator = "";
    [[maybe_unused]] unsigned i = 0;
    ((line << separator, showArgument(i++, count, counted, filled, a), separator = ", "), ...);
    line << ')';
}

bool before(const char *name)
{
    return !strcmp(name, "exit") || !strcmp(name, "abort") || !strcmp(name, "their_start");
}

template <typename T> struct Traced;

template <typename R, typename... A> struct Traced<R(A...)> {
    template <R (*F)(A...), const char *Name> static R slot(A... a)
    {
        if (before(Name)) {
            call(Name, a...);
            line << " ...";
            emit();
        }
        if constexpr (__is_same(R, void)) {
            F(a...);
            if (!before(Name)) {
                call(Name, a...);
                emit();
            }
        } else {
            R r = F(a...);
            if (before(Name))
                line << '[' << __startDepth << "] " << Name;
            else
                call(Name, a...);
            line << " = ";
            show(r);
            limit = resultLimit = whole;
            emit();
            return r;
        }
    }
};

// The variadic slots go through their va_list forms; the va_list ones show
// their list as its place alone. Each writes its line once the call is done.
template <typename... A> int logged(int r, const char *name, A... a)
{
    call(name, a...);
    line << " = " << r;
    emit();
    return r;
}

int tracedPrintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(stdout, format, ap);
    va_end(ap);
    return logged(r, "printf", format);
}

int tracedFprintf(FILE *f, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vfprintf(f, format, ap);
    va_end(ap);
    return logged(r, "fprintf", f, format);
}

int tracedSprintf(char *s, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsprintf(s, format, ap);
    va_end(ap);
    return logged(r, "sprintf", s, format);
}

int tracedSscanf(const char *s, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vsscanf(s, format, ap);
    va_end(ap);
    return logged(r, "sscanf", s, format);
}

int tracedVfprintf(FILE *f, const char *format, va_list ap)
{
    return logged(vfprintf(f, format, ap), "vfprintf", f, format);
}

int tracedVsprintf(char *s, const char *format, va_list ap)
{
    return logged(vsprintf(s, format, ap), "vsprintf", s, format);
}

// The slots whose arguments end in ... or a va_list (on i386 a plain char *,
// which no type tells from a string): each has a wrapper of its own above.
constexpr bool same(const char *a, const char *b) { return *a == *b && (!*a || same(a + 1, b + 1)); }
constexpr const char *ownWrappers[] = {"printf", "fprintf", "sprintf", "sscanf", "vfprintf", "vsprintf"};
constexpr bool ownWrapper(const char *name)
{
    for (const char *own : ownWrappers)
        if (same(name, own))
            return true;
    return false;
}

// Each slot's name, as a template argument needs it.
namespace names {
#define TOSK_SLOT(index, name, kind, type) constexpr char name[] = #name;
TOSK_SLOTS
#undef TOSK_SLOT
}  // namespace names

template <typename T, T *F, const char *Name> void install(T *&slot)
{
    if constexpr (!ownWrapper(Name))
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
    TOSK_SLOTS
#undef TOSK_SLOT
    traced.printf = tracedPrintf;
    traced.fprintf = tracedFprintf;
    traced.sprintf = tracedSprintf;
    traced.sscanf = tracedSscanf;
    traced.vfprintf = tracedVfprintf;
    traced.vsprintf = tracedVsprintf;
    return &traced;
}
