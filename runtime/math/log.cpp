#include "math/kernels.h"

extern "C" {

double log(double x)
{
    double r;
    if (x > 0 && x <= DBL_MAX && math::quickLog(x, r))
        return r;
    if (math::logOutside(x, r))
        return r;
    return math::value(math::logarithm(x));
}

float logf(float x)
{
    float r;
    if (x >= FLT_MIN && x <= FLT_MAX && math::quickLogFloat(x, r))
        return r;
    return math::single(log(x));
}

}
