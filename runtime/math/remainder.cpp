#include "math/remainder.h"

extern "C" {

double remainder(double x, double y)
{
    int quotient;
    return math::remainderOf(x, y, true, &quotient);
}

float remainderf(float x, float y)
{
    int quotient;
    return math::remainderOf(x, y, true, &quotient);
}

double remquo(double x, double y, int *quotient) { return math::remainderOf(x, y, true, quotient); }

float remquof(float x, float y, int *quotient) { return math::remainderOf(x, y, true, quotient); }

}
