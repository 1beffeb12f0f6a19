// sin and cos near 0 from their Taylor series, for |r| up to a little more
// than pi/4: sin r = r (1 + z S(z)) and cos r = 1 + z C(z), z = r^2, the last
// two steps of each in double-double.
#include "math/kernels.h"

namespace {

// S(z) = -1/3! + z/5! - ... and C(z) = -1/2! + z/4! - ..., to the terms that
// leave less than 2^-67 out at pi/4.
constexpr math::Pair sinHead[] = {{1, 0}, {-0x1.5555555555555p-3, -0x1.5555555555555p-57}};
constexpr double sinTail[] = {
    1.0 / 120,        -1.0 / 5040,          1.0 / 362880,          -1.0 / 39916800,
    1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000, -1.0 / 121645100408832000};
constexpr math::Pair cosHead[] = {{1, 0}, {-0.5, 0}};
constexpr double cosTail[] = {
    1.0 / 24,        -1.0 / 720,         1.0 / 40320,          -1.0 / 3628800,
    1.0 / 479001600, -1.0 / 87178291200, 1.0 / 20922789888000, -1.0 / 6402373705728000};

}  // namespace

namespace math {

Pair sinReduced(Pair r) { return r * polynomial(square(r), sinHead, sinTail); }

Pair cosReduced(Pair r) { return polynomial(square(r), cosHead, cosTail); }

}  // namespace math
