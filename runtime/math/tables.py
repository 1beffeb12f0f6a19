#!/usr/bin/env python3
"""Prints the tables, constants and polynomial fits of runtime/math/*.cpp,
computed with mpmath, each under the name of the file that holds it. Run it
after changing how one is made, and paste the output over the old values:

    python3 runtime/math/tables.py [file ...]
"""
import math
import struct
import sys
from fractions import Fraction

import mpmath as mp

def exact(v):
    sign, man, exp, _ = mp.mpf(v)._mpf_
    q = Fraction(man) * Fraction(2) ** exp
    return -q if sign else q


def nearest(v):
    """The double nearest v (Python rounds Fractions to nearest)."""
    return float(exact(v))


def pair(v):
    hi = nearest(v)
    return hi, nearest(mp.mpf(v) - hi)


def cut(v, bits):
    """v rounded to a double of the given number of significant bits."""
    e = int(mp.floor(mp.log(abs(v), 2)))
    unit = mp.mpf(2) ** (e - bits + 1)
    return nearest(mp.nint(v / unit) * unit)


def h(x):
    return "0.0" if x == 0 else float.hex(x)


def hp(p):
    return f"{{{h(p[0])}, {h(p[1])}}}"


def rows(items, per_line, indent="    "):
    items = list(items)
    return ",\n".join(indent + ", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line))


def chebyshev(f, a, b, degree, center=0):
    """The coefficients, lowest first, of a Chebyshev fit of f on [a, b] in
    the variable x - center."""
    a, b, center = mp.mpf(a), mp.mpf(b), mp.mpf(center)
    return list(reversed(mp.chebyfit(lambda u: f(u + center), [a - center, b - center], degree + 1)))


def exponential():
    print("// powers: 2^(j/128)")
    print(rows((hp(pair(mp.mpf(2) ** (mp.mpf(j) / 128))) for j in range(128)), 1) + ",")
    step = mp.log(2) / 128
    hi = cut(step, 35)
    print("ln2Hi, ln2Lo:", h(hi), h(nearest(step - hi)), " invLn2:", h(nearest(1 / step)))


def logarithm():
    # 128 intervals of m in [0.6875, 1.375), each with 1/c of seven
    # fractional bits chosen to keep |m/c - 1| smallest, and 1/c = 1 on both
    # sides of 1 so that log is exact relative to itself there.
    least, one, shift = 0x3fe6000000000000, 0x3ff0000000000000, 45
    value = lambda bits: Fraction(struct.unpack("<d", struct.pack("<Q", bits))[0])
    out = []
    for j in range(128):
        start, end = least + (j << shift), least + ((j + 1) << shift)
        lo, hi = value(start), value(end - 1)
        worst = lambda i: max(abs(lo * i / 128 - 1), abs(hi * i / 128 - 1))
        i = 128 if one in (start, end) else min(range(1, 512), key=worst)
        assert worst(i) < (Fraction(1, 128) if hi < 1 else Fraction(1, 64)), "m/c - 1 must be exact"
        for m in (lo, hi):  # the fast paths' bounds: |r| <= 1.01 |log m|, |log c + r| >= |r|, |log c| >= |r|
            r, logC = float(m * i / 128 - 1), -mp.log(mp.mpf(i) / 128)
            assert abs(r) <= 1.01 * abs(mp.log(float(m))) and (i == 128 or min(abs(r + logC), abs(logC)) >= abs(r))
        out.append(f"{{{h(i / 128)}, {hp(pair(-mp.log(mp.mpf(i) / 128)))}}}")
    print("// intervals: {1/c, log c}")
    print(rows(out, 1) + ",")


def reduce():
    mp.mp.prec = 1600  # for the digits of 2/pi
    r, parts = mp.pi / 2, []
    for bits in (33, 33, 33):
        parts.append(cut(r, bits))
        r -= parts[-1]
    parts.append(nearest(r))
    print("part:", ", ".join(map(h, parts)), " twoOverPi:", h(nearest(2 / mp.pi)))
    v, words = 2 / mp.pi, []
    for _ in range(40):
        v *= 2 ** 32
        words.append(int(mp.floor(v)))
        v -= words[-1]
    print("// digits")
    print(rows((f"0x{w:08x}" for w in words), 6) + ",")


def upper(x):
    """x's upper 26 significant bits (its lower 27 cleared)."""
    b = struct.unpack("<Q", struct.pack("<d", x))[0] & ~0x7ffffff
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def trigonometric():
    r, parts = mp.pi / 2, []
    for bits in (33, 33):
        parts.append(cut(r, bits))
        r -= parts[-1]
    parts.append(nearest(r))
    print("part:", ", ".join(map(h, parts)), " twoOverPi:", h(nearest(2 / mp.pi)))
    print("floattrig.cpp halfPiHi, halfPiLo:", h(parts[0]), h(nearest(mp.pi / 2 - parts[0])))
    print("// points: sin and cos of j/64, each {hi, lo, upper half of hi}")
    out = []
    for j in range(51):
        angles = []
        for f in (mp.sin, mp.cos):
            hi, lo = pair(f(mp.mpf(j) / 64))
            angles.append(f"{{{h(hi)}, {h(lo)}, {h(upper(hi))}}}")
        out.append("{" + ", ".join(angles) + "}")
    print(rows(out, 1) + ",")


def angle():
    print("// atans: atan(j/64)")
    print(rows((hp(pair(mp.atan(mp.mpf(j) / 64))) for j in range(65)), 1) + ",")


def below(v):
    """The largest double not above v."""
    x = nearest(v)
    return x if x <= v else math.nextafter(x, -math.inf)


def constants():
    ln2Hi = cut(mp.log(2), 42)
    print("ln2:", hp((ln2Hi, nearest(mp.log(2) - ln2Hi))))
    for name, v in (("halfPi", mp.pi / 2), ("pi", mp.pi), ("logPi", mp.log(mp.pi)),
                    ("invLn2", 1 / mp.log(2)), ("invLn10", 1 / mp.log(10)), ("log10Of2", mp.log10(2)),
                    ("twoOverRootPi", 2 / mp.sqrt(mp.pi)), ("halfLogTwoPiLessHalf", (mp.log(2 * mp.pi) - 1) / 2),
                    ("cbrtOfTwo", mp.cbrt(2)), ("cbrtOfFour", mp.cbrt(4)), ("sinHead's -1/6", -1 / mp.mpf(6))):
        print(f"{name}:", hp(pair(v)))
    # The last arguments with finite results: those whose exact result
    # rounds below 2^1024.
    top = mp.mpf(2) ** 1024 * (1 - mp.mpf(2) ** -54)
    print("expOverflow:", h(below(mp.log(top))))
    for name, level, start in (("tgamma", mp.log(top), 171.6), ("lgamma", top, 2.56e305)):
        x = mp.mpf(start)
        for _ in range(60):  # Newton's method on log gamma x = level
            x -= (mp.loggamma(x) - level) / mp.digamma(x)
        print(f"{name}:", h(below(x)))


def fit(name, f, a, b, degree, center=0, heads=2):
    c = chebyshev(f, a, b, degree, center)
    print(f"// {name}: head")
    print(rows((hp(pair(v)) for v in c[:heads]), 2) + ",")
    print(f"// {name}: tail")
    print(rows((h(nearest(v)) for v in c[heads:]), 4) + ",")


def cbrt():
    print("estimate:", ", ".join(h(nearest(v)) for v in chebyshev(mp.cbrt, 1, 2, 5)))


def erf():
    g = lambda x: mp.erfc(x) * mp.exp(x * x)
    fit("nearHead/nearTail, erf(sqrt z)/sqrt z", lambda z: mp.erf(mp.sqrt(z)) / mp.sqrt(z) if z else 2 / mp.sqrt(mp.pi),
        mp.mpf(10) ** -40, 0.5625, 11)
    bounds = [0.75, 1.25, 2.25, 5.5, 27.3]
    for a, b in zip(bounds, bounds[1:]):
        t0, t1 = 1 / mp.mpf(b), 1 / mp.mpf(a)
        center = nearest((t0 + t1) / 2)
        print(f"// piece from {a}, center {h(center)}")
        fit("x erfc(x) e^(x^2) in t = 1/x", lambda t: g(1 / t) / t, t0, t1, 16, center)


def gamma():
    fit("near2, log gamma(2 + t) / t", lambda t: mp.loggamma(2 + t) / t if t else 1 - mp.euler, -0.5, 0.5, 20, heads=4)


def lgamma():
    f = lambda x: mp.log(abs(mp.gamma(x)))
    for n in range(2, 8):
        low = mp.findroot(mp.digamma, -n - 0.5)  # where |gamma| is least
        for a, b in ((mp.mpf(-n - 1), low), (low, mp.mpf(-n))):
            lo, hi = a + mp.mpf(10) ** -60, b - mp.mpf(10) ** -60
            sign = f(lo) > 0
            for _ in range(420):
                mid = (lo + hi) / 2
                lo, hi = (mid, hi) if (f(mid) > 0) == sign else (lo, mid)
            z = (lo + hi) / 2
            z0 = nearest(z)
            z1 = nearest(z - z0)
            d = [mp.psi(k - 1, z) / mp.factorial(k) for k in range(1, 9)]
            print(f"    // {mp.nstr(z, 15)}")
            print(f"    {{{{{h(z0)}, {h(z1)}, {h(nearest(z - z0 - z1))}}},")
            print(f"     {h(nearest(mp.mpf(2) ** -9 / abs(d[0])))},")
            print(f"     {{{hp(pair(d[0]))}}},")
            print("     {" + ", ".join(h(nearest(v)) for v in d[1:5]) + ",")
            print("      " + ", ".join(h(nearest(v)) for v in d[5:]) + "}},")


MAKERS = {"exponential.cpp": exponential, "logarithm.cpp": logarithm, "reduce.cpp": reduce,
          "trigonometric.cpp": trigonometric,
          "angle.cpp": angle, "kernels.h and the others": constants, "cbrt.cpp": cbrt, "erf.cpp": erf,
          "gamma.cpp": gamma, "lgamma.cpp": lgamma}

if __name__ == "__main__":
    for name, make in MAKERS.items():
        if len(sys.argv) == 1 or name in sys.argv[1:]:
            print(f"==== {name}")
            mp.mp.prec = 400
            make()
