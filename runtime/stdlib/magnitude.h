// |n| for every signed type, negated through the unsigned type so that the
// most negative value comes back unchanged instead of overflowing.
#ifndef _TOSK_MAGNITUDE_H
#define _TOSK_MAGNITUDE_H

template <typename T, typename U> T magnitude(T n)
{
    return n < 0 ? static_cast<T>(U(0) - static_cast<U>(n)) : n;
}

#endif
