// The x87's partial remainder: fprem leaves x - n y for n the quotient
// truncated, exactly, where the exponents of x and y differ by less than 64,
// and otherwise takes off up to 63 of the difference and says so (C2 set)
// for another round.
#ifndef _TOSK_FPREM_H
#define _TOSK_FPREM_H

namespace fpu {

// The remainder of finite x by finite nonzero y, its quotient truncated:
// exact, with the sign of x.
inline long double truncatedRemainder(long double x, long double y)
{
    unsigned short status;
    do
        __asm__("fprem\n\t"
                "fnstsw %1"
                : "+t"(x), "=a"(status)
                : "u"(y));
    while (status & 0x400);
    return x;
}

}  // namespace fpu

#endif
