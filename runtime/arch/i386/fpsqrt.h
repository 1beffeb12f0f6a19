// The x87's square root. fsqrt rounds to the precision the control word
// names, 64 bits by default, and rounding that again to double can miss the
// nearest double; so the double root runs with the precision set to 53 bits,
// which makes it correctly rounded. Rounding that to float is then exact
// enough too: 53 bits are more than twice float's 24, plus two.
#ifndef _TOSK_FPSQRT_H
#define _TOSK_FPSQRT_H

namespace fpu {

inline double squareRoot(double x)
{
    unsigned short saved, doublePrecision;
    __asm__("fnstcw %0" : "=m"(saved));
    doublePrecision = static_cast<unsigned short>((saved & ~0x300) | 0x200);
    __asm__("fldcw %2\n\t"
            "fsqrt\n\t"
            "fldcw %3"
            : "=t"(x)
            : "0"(x), "m"(doublePrecision), "m"(saved));
    return x;
}

inline float squareRoot(float x) { return static_cast<float>(squareRoot(static_cast<double>(x))); }

}  // namespace fpu

#endif
