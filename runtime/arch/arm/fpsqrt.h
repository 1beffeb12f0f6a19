// The VFP's square root instructions: correctly rounded, as IEEE 754 asks.
#ifndef _TOSK_FPSQRT_H
#define _TOSK_FPSQRT_H

namespace fpu {

inline double squareRoot(double x)
{
    double r;
    __asm__("vsqrt.f64 %P0, %P1" : "=w"(r) : "w"(x));
    return r;
}

inline float squareRoot(float x)
{
    float r;
    __asm__("vsqrt.f32 %0, %1" : "=t"(r) : "t"(x));
    return r;
}

}  // namespace fpu

#endif
