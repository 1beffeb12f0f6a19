#include "fpsqrt.h"
#include "math/internal.h"

extern "C" {

double sqrt(double x)
{
    if (x < 0)
        return math::domainError();
    return fpu::squareRoot(x);
}

float sqrtf(float x)
{
    if (x < 0)
        return static_cast<float>(math::domainError());
    return fpu::squareRoot(x);
}

}
