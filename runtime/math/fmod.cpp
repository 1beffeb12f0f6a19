#include "math/remainder.h"

extern "C" {

double fmod(double x, double y)
{
    int quotient;
    return math::remainderOf(x, y, false, &quotient);
}

float fmodf(float x, float y)
{
    int quotient;
    return math::remainderOf(x, y, false, &quotient);
}

}
