// Runs <math.h> calls from standard input and writes their results, for
// tests/e2e/test_math.py to compare with a high-precision oracle.
//
// A case is one line: a function's name, then its arguments, each a double
// as 16 hex digits of its bits, a float as 8, an int or long in decimal.
// The answer is one line: the result the same way, and errno after the call.
// On i386 the argument x87 runs the library's x87 copy where the processor
// has SSE2 too.
#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include "sys/syscall.h"
#include "tests/runtime/fields.h"
#include "tests/runtime/report.h"
#ifdef __i386__
#include "arch/i386/mathcopy.h"
#endif

namespace {

// Answers each input line with one output line by looking up the named function and calling it on
// the parsed arguments. The run function splits the line and searches the table, whose entries are
// instances of call, one per library function. Each instance passes its function to the invoke
// overload that fits the parameter count, and the parameter types then select the parse overloads.
// The result goes to answer, which picks emitValue by return type and adds errno. Floating-point
// values travel as bit patterns, so no decimal rounding comes between the library and the reader.
uint64_t hex(const char *s)
{
    uint64_t v = 0;
    // Each digit shifts in four bits. Setting 0x20 folds letters to lower case, so both C and c
    // give 12.
    for (; *s; s++)
        v = v << 4 | (*s <= '9' ? *s - '0' : (*s | 0x20) - 'a' + 10);
    return v;
}

long long decimal(const char *s)
{
    bool negative = *s == '-';
    long long v = 0;
    // Adding the bool steps over the minus sign when there is one.
    for (s += negative; *s; s++)
        v = v * 10 + (*s - '0');
    return negative ? -v : v;
}

// The bits are copied, not converted, so 3ff0000000000000 becomes 1.0, and signed zeros and NaN
// payloads can be given exactly.
void parse(const char *s, double &v) { v = __builtin_bit_cast(double, hex(s)); }
void parse(const char *s, float &v) { v = __builtin_bit_cast(float, static_cast<uint32_t>(hex(s))); }
void parse(const char *s, int &v) { v = static_cast<int>(decimal(s)); }

// Fills the text from its last digit back, keeping leading zeros so that the width is fixed. The
// buffer limits digits to 16, and the text has no terminator, so its length is passed on.
void emitHex(uint64_t v, int digits)
{
    char text[16];
    for (int i = digits; i-- > 0; v >>= 4)
        text[i] = "0123456789abcdef"[v & 15];
    report::put(text, digits);
}

void emitDecimal(long long v)
{
    char text[24], *p = text + sizeof text;
    // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude does
    // not fit the signed type.
    unsigned long long u = v < 0 ? 0ull - v : v;
    do
        *--p = static_cast<char>('0' + u % 10);
    while (u /= 10);
    if (v < 0)
        *--p = '-';
    report::put(p, text + sizeof text - p);
}

void emitValue(double v) { emitHex(__builtin_bit_cast(uint64_t, v), 16); }
void emitValue(float v) { emitHex(__builtin_bit_cast(uint32_t, v), 8); }
void emitValue(int v) { emitDecimal(v); }
// long needs its own overload beside int and long long, or the call for the result of lround would
// be ambiguous.
void emitValue(long v) { emitDecimal(v); }
void emitValue(long long v) { emitDecimal(v); }

template <typename R> void answer(R r)
{
    // errno is saved before any output, since writing could change it.
    int e = errno;
    emitValue(r);
    report::put(" ", 1);
    emitDecimal(e);
    report::put("\n", 1);
}

// The arguments are parsed before errno is cleared and the call is made.
template <typename R, typename A> void invoke(R (*f)(A), char **arg)
{
    A a;
    parse(arg[0], a);
    errno = 0;
    answer(f(a));
}

// A and B are deduced separately because they can differ: ldexp takes a double and an int.
template <typename R, typename A, typename B> void invoke(R (*f)(A, B), char **arg)
{
    A a;
    B b;
    parse(arg[0], a);
    parse(arg[1], b);
    // Library functions do not reset errno to zero on success, so an error from an earlier case
    // would otherwise show up here.
    errno = 0;
    answer(f(a, b));
}

template <typename R, typename A, typename B, typename C> void invoke(R (*f)(A, B, C), char **arg)
{
    A a;
    B b;
    C c;
    parse(arg[0], a);
    parse(arg[1], b);
    parse(arg[2], c);
    errno = 0;
    answer(f(a, b, c));
}

// Taking the function as a template argument gives every instance the same type, void (char **),
// whatever the signature of f, so that one table can hold them all.
template <auto f> void call(char **arg) { invoke(f, arg); }

struct Function {
    const char *name;
    void (*call)(char **arg);
};

constexpr Function functions[] = {
    {"sin", call<sin>},
    {"sinf", call<sinf>},
    {"cos", call<cos>},
    {"cosf", call<cosf>},
    {"tan", call<tan>},
    {"tanf", call<tanf>},
    {"asin", call<asin>},
    {"asinf", call<asinf>},
    {"acos", call<acos>},
    {"acosf", call<acosf>},
    {"atan", call<atan>},
    {"atanf", call<atanf>},
    {"atan2", call<atan2>},
    {"atan2f", call<atan2f>},
    {"sinh", call<sinh>},
    {"sinhf", call<sinhf>},
    {"cosh", call<cosh>},
    {"coshf", call<coshf>},
    {"tanh", call<tanh>},
    {"tanhf", call<tanhf>},
    {"asinh", call<asinh>},
    {"asinhf", call<asinhf>},
    {"acosh", call<acosh>},
    {"acoshf", call<acoshf>},
    {"atanh", call<atanh>},
    {"atanhf", call<atanhf>},
    {"exp", call<exp>},
    {"expf", call<expf>},
    {"exp2", call<exp2>},
    {"exp2f", call<exp2f>},
    {"expm1", call<expm1>},
    {"expm1f", call<expm1f>},
    {"log", call<log>},
    {"logf", call<logf>},
    {"log2", call<log2>},
    {"log2f", call<log2f>},
    {"log10", call<log10>},
    {"log10f", call<log10f>},
    {"log1p", call<log1p>},
    {"log1pf", call<log1pf>},
    {"pow", call<pow>},
    {"powf", call<powf>},
    {"sqrt", call<sqrt>},
    {"sqrtf", call<sqrtf>},
    {"cbrt", call<cbrt>},
    {"cbrtf", call<cbrtf>},
    {"hypot", call<hypot>},
    {"hypotf", call<hypotf>},
    {"erf", call<erf>},
    {"erff", call<erff>},
    {"erfc", call<erfc>},
    {"erfcf", call<erfcf>},
    {"tgamma", call<tgamma>},
    {"tgammaf", call<tgammaf>},
    {"lgamma", call<lgamma>},
    {"lgammaf", call<lgammaf>},
    {"floor", call<floor>},
    {"floorf", call<floorf>},
    {"ceil", call<ceil>},
    {"ceilf", call<ceilf>},
    {"trunc", call<trunc>},
    {"truncf", call<truncf>},
    {"round", call<round>},
    {"roundf", call<roundf>},
    {"rint", call<rint>},
    {"rintf", call<rintf>},
    {"nearbyint", call<nearbyint>},
    {"nearbyintf", call<nearbyintf>},
    {"lround", call<lround>},
    {"llrint", call<llrint>},
    {"fmod", call<fmod>},
    {"fmodf", call<fmodf>},
    {"remainder", call<remainder>},
    {"remainderf", call<remainderf>},
    {"ldexp", call<ldexp>},
    {"ldexpf", call<ldexpf>},
    {"logb", call<logb>},
    {"logbf", call<logbf>},
    {"ilogb", call<ilogb>},
    {"ilogbf", call<ilogbf>},
    {"fdim", call<fdim>},
    {"fdimf", call<fdimf>},
    {"fma", call<fma>},
    {"fmaf", call<fmaf>},
    {"nextafter", call<nextafter>},
    {"nextafterf", call<nextafterf>},
};

void run(char *line)
{
    const char *name = field(line);
    // Three is the largest parameter count in the table, needed by fma. The pointers refer into
    // line, which field cuts up in place. Missing arguments come out as empty strings, and invoke
    // ignores surplus ones.
    char *arg[3];
    for (char *&a : arg)
        a = field(line);
    for (const Function &f : functions)
        if (!strcmp(f.name, name))
            return f.call(arg);
    // An unknown name, or an empty line, still gets an answer, which keeps output lines in step
    // with input lines.
    report::put("? 0\n", 4);
}


}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char **argv)
{
#ifdef __i386__
    if (argc > 1 && !strcmp(argv[1], "x87"))
        __mathCopy = 0;
#endif
    forEachInputLine(run);
    report::flush();
    return 0;
}
