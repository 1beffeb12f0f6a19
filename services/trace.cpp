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

namespace {

int out = -1;
const unsigned char *areaStart;
size_t areaSize;
constinit Line line;
HostServices traced;

constexpr size_t shownChars = 40;

void show(const char *s)
{
    if (!s) {
        line << "NULL";
        return;
    }
    line << '"';
    size_t i = 0;
    for (; s[i] && i < shownChars; i++) {
        unsigned char c = s[i];
        if (c == '\n')
            line << "\\n";
        else if (c == '"' || c == '\\')
            line << '\\' << static_cast<char>(c);
        else if (c < 32 || c >= 127)
            line << "\\x" << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        else
            line << static_cast<char>(c);
    }
    line << '"' << (s[i] ? "..." : "");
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

template <typename... A> void call(const char *name, A... a)
{
    line << '[' << __startDepth << "] " << name << '(';
    [[maybe_unused]] const char *separator = "";
    ((line << separator, show(a), separator = ", "), ...);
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
            line.send(out);
        }
        if constexpr (__is_same(R, void)) {
            F(a...);
            if (!before(Name)) {
                call(Name, a...);
                line.send(out);
            }
        } else {
            R r = F(a...);
            if (before(Name))
                line << '[' << __startDepth << "] " << Name;
            else
                call(Name, a...);
            line << " = ";
            show(r);
            line.send(out);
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
    line.send(out);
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

HostServices *trace::table(int fd, const void *area, size_t size)
{
    out = fd;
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
