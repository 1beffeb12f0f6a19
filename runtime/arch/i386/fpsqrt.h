// The square root, correctly rounded. SSE2's sqrtsd is; the x87's fsqrt
// rounds to the precision the control word names, 64 bits by default, and
// rounding that again to double can miss the nearest double, so there the
// double root runs with the precision set to 53 bits, which makes it
// correctly rounded. Rounding that to float is then exact enough too: 53
// bits are more than twice float's 24, plus two.
#ifndef _TOSK_FPSQRT_H
#define _TOSK_FPSQRT_H

namespace fpu {

inline double squareRoot(double x)
{
#ifdef __SSE2_MATH__
    __asm__("sqrtsd %0, %0" : "+x"(x));
#else
    unsigned short saved, doublePrecision;
    __asm__("fnstcw %0" : "=m"(saved));
    doublePrecision = static_cast<unsigned short>((saved & ~0x300) | 0x200);
    __asm__("fldcw %2\n\t"
            "fsqrt\n\t"
            "fldcw %3"
            : "=t"(x)
            : "0"(x), "m"(doublePrecision), "m"(saved));
#endif
    return x;
}

inline float squareRoot(float x) { return static_cast<float>(squareRoot(static_cast<double>(x))); }

// The x87's own root of its extended format, to the precision the control
// word names (64 bits, as the process starts).
inline long double squareRoot(long double x)
{
    __asm__("fsqrt" : "+t"(x));
    return x;
}

}  // namespace fpu

#endif
