"""<math.h> against mpmath: every function on random arguments over its
interesting ranges and on hard ones (near multiples of pi/2, near overflow
and underflow, subnormal, tiny, near 1, ...), each result compared with the
correctly rounded value of the exact result computed at high precision.
Every result must be within 1 ulp of it, and be it for the exact functions;
errno must say ERANGE exactly where the result overflowed or underflowed
(subnormal, or zero for a nonzero exact value). The report gives each
function's worst error in ulps of the exact value and where it happened.
TOSK_MATH_SEED=<n> repeats a run; TOSK_MATH_CASES=<n> sets the number of
random cases per function (hard cases come on top). On i386 every case runs
on both copies of the library, SSE2's and the x87's."""
import math
import os
import random
import shutil
import struct
import subprocess
import tempfile
import unittest
from fractions import Fraction

import mpmath

import target

DRIVER = target.test_program("math_driver")
NAN_GUEST = os.path.join(target.BUILD, "guests", "math_nan.exe")
NAN_SOURCE = os.path.join(target.ROOT, "tests", "guests", "math_nan.c")
CASES = int(os.environ.get("TOSK_MATH_CASES", 1000))
# The library's copies, as the driver's argument: the one the processor
# selects (on i386 SSE2's, where it has SSE2), and on i386 the x87's.
COPIES = ("", "x87") if target.ARCH == "i386" else ("",)
ERANGE = 34
PRECISION = 320  # bits for the oracle: far beyond double's 53 and any near-halfway case here

mp = mpmath.mp


class Format:
    def __init__(self, precision, min_exponent, max_exponent, pack, word, digits):
        self.precision = precision
        self.min_exponent = min_exponent  # of the smallest normal number
        self.max_exponent = max_exponent
        self.pack, self.word, self.digits = pack, word, digits
        self.quantum = min_exponent - precision + 1  # exponent of the smallest subnormal number
        self.smallest_normal = 2.0 ** min_exponent

    def bits(self, x):
        return struct.unpack(self.word, struct.pack(self.pack, x))[0]

    def value(self, b):
        return struct.unpack(self.pack, struct.pack(self.word, b))[0]

    def hex(self, x):
        return f"{self.bits(x):0{self.digits}x}"

    def of(self, x):
        """x rounded to this format (to nearest, as struct does)."""
        try:
            return self.value(self.bits(x))
        except OverflowError:
            return math.copysign(math.inf, x)

    def ordered(self, x):
        """An integer that counts representable values: neighbours differ by 1."""
        b = self.bits(x)
        sign = 1 << (8 * struct.calcsize(self.word) - 1)
        return -(b - sign) if b & sign else b

    def round(self, q):
        """The exact rational q rounded to nearest, ties to even: a float, or +-inf."""
        if q == 0:
            return 0.0
        sign = -1 if q < 0 else 1
        q = abs(q)
        e = q.numerator.bit_length() - q.denominator.bit_length()
        if Fraction(2) ** e > q:
            e -= 1
        unit = max(e - self.precision + 1, self.quantum)
        n = q / Fraction(2) ** unit
        whole = n.numerator // n.denominator
        rest = n - whole
        if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole & 1):
            whole += 1
        if whole * Fraction(2) ** unit >= Fraction(2) ** (self.max_exponent + 1):
            return sign * math.inf
        return math.copysign(math.ldexp(whole, unit), sign)

    def round_mpf(self, v):
        """The same for an mpf, which may lie far beyond the format's range."""
        if abs(v) >= mpmath.mpf(2) ** (self.max_exponent + 1):
            return math.copysign(math.inf, v)
        if abs(v) < mpmath.mpf(2) ** (self.quantum - 2):
            return math.copysign(0.0, v)
        return self.round(exact_of(v))

    def ulps(self, result, exact):
        """|result - exact| in ulps of exact (the ulp of the binade, or the
        subnormal quantum below the normal range)."""
        if exact == 0:
            return 0.0 if result == 0 else math.inf
        e = max(int(mpmath.floor(mpmath.log(abs(exact), 2))), self.min_exponent)
        if mpmath.mpf(2) ** e > abs(exact):  # log2 rounded up at a power of two
            e -= 1
        e = max(e, self.min_exponent)
        return float(abs(mpmath.mpf(result) - exact) / mpmath.mpf(2) ** (e - self.precision + 1))


DOUBLE = Format(53, -1022, 1023, ">d", ">Q", 16)
FLOAT = Format(24, -126, 127, ">f", ">I", 8)


def exact_of(v):
    """An mpf as an exact Fraction."""
    sign, man, exp, _ = v._mpf_
    q = Fraction(man) * Fraction(2) ** exp
    return -q if sign else q


# Oracles: the exact result as an mpf (or Fraction for the exact functions),
# mpmath.nan for none. mpmath keeps any exponent, so nothing overflows here.

def real(f):
    def call(*args):
        try:
            v = f(*args)
        except (ValueError, ZeroDivisionError):
            return mpmath.nan
        return v.real if isinstance(v, mpmath.mpc) and v.imag == 0 else v
    return call


def lgamma_oracle(x):
    if x > 0:
        return mpmath.loggamma(x)
    return mpmath.log(abs(mpmath.gamma(x)))


def to_even(v):
    return Fraction(round(v))  # Python rounds halves to even


def half_away(v):
    n = math.floor(abs(v) + Fraction(1, 2))
    return Fraction(-n if v < 0 else n)


def toward_zero(v):
    return Fraction(math.trunc(v))


ORACLES = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan,
    "asin": mpmath.asin, "acos": mpmath.acos, "atan": mpmath.atan, "atan2": mpmath.atan2,
    "sinh": mpmath.sinh, "cosh": mpmath.cosh, "tanh": mpmath.tanh,
    "asinh": mpmath.asinh, "acosh": mpmath.acosh, "atanh": mpmath.atanh,
    "exp": mpmath.exp, "exp2": lambda x: mpmath.power(2, x), "expm1": mpmath.expm1,
    "log": mpmath.log, "log2": lambda x: mpmath.log(x, 2), "log10": mpmath.log10, "log1p": mpmath.log1p,
    "pow": mpmath.power, "sqrt": mpmath.sqrt, "cbrt": lambda x: mpmath.cbrt(x) if x >= 0 else -mpmath.cbrt(-x),
    "hypot": mpmath.hypot, "erf": mpmath.erf, "erfc": mpmath.erfc,
    "tgamma": mpmath.gamma, "lgamma": lgamma_oracle,
}

# The exact functions, on Fractions: their results are representable, or
# (fdim, fma, ldexp) rounded once.
F = Fraction
EXACT = {
    "floor": lambda x: F(math.floor(F(x))),
    "ceil": lambda x: F(math.ceil(F(x))),
    "trunc": lambda x: toward_zero(F(x)),
    "round": lambda x: half_away(F(x)),
    "rint": lambda x: to_even(F(x)),
    "nearbyint": lambda x: to_even(F(x)),
    "fmod": lambda x, y: F(x) - toward_zero(F(x) / F(y)) * F(y),
    "remainder": lambda x, y: F(x) - to_even(F(x) / F(y)) * F(y),
    "fdim": lambda x, y: max(F(x) - F(y), F(0)),
    "fma": lambda x, y, z: F(x) * F(y) + F(z),
    "ldexp": lambda x, n: F(x) * F(2) ** n,
}
# The functions whose results below the normal range are exact: no underflow.
NEVER_UNDERFLOW = {"floor", "ceil", "trunc", "round", "rint", "nearbyint", "fmod", "remainder", "fdim"}


def fits(fmt, x):
    return math.isfinite(x) and fmt.of(x) == x


class Cases:
    """Random arguments in a format, plus the hard ones of each function."""

    def __init__(self, rng, fmt):
        self.rng, self.fmt = rng, fmt

    def uniform(self, a, b):
        return self.fmt.of(self.rng.uniform(a, b))

    def magnitude(self, lo, hi, signed=False):
        """Logarithmically spread between lo and hi."""
        v = self.fmt.of(math.exp(self.rng.uniform(math.log(lo), math.log(hi))))
        return -v if signed and self.rng.random() < 0.5 else v

    def near(self, x, ulps=3):
        """x and its neighbours within ulps."""
        x = self.fmt.of(x)
        out = []
        for k in range(-ulps, ulps + 1):
            b = self.fmt.bits(abs(x)) + k
            if b >= 0:
                v = self.fmt.value(b)
                out.append(math.copysign(v, x) if math.isfinite(v) else None)
        return [v for v in out if v is not None]

    def bits(self):
        """Any finite value, every bit pattern alike."""
        while True:
            v = self.fmt.value(self.rng.getrandbits(8 * struct.calcsize(self.fmt.word)))
            if math.isfinite(v):
                return v

    def subnormal(self):
        return self.fmt.value(self.rng.randrange(1, 1 << (self.fmt.precision - 1))) * self.rng.choice((1, -1))


def half_pi_multiples(c, count):
    """Doubles nearest to multiples of pi/2, small and huge, with neighbours."""
    out = []
    for _ in range(count):
        if c.rng.random() < 0.5:
            k = c.rng.randrange(1, 1 << c.rng.choice((4, 10, 20, 30)))
        else:
            k = c.rng.randrange(1 << 40, 1 << 60) << c.rng.randrange(0, 900 if c.fmt is DOUBLE else 60)
        x = k * mpmath.pi / 2
        if abs(x) < 2.0 ** (c.fmt.max_exponent):
            out += c.near(float(x), 1)
    return out


def generators(c):
    """For each function, a maker of one random argument tuple over its
    interesting ranges, and its hard argument tuples."""
    fmt, u, mag, near = c.fmt, c.uniform, c.magnitude, c.near
    big, tiny, least = 2.0 ** fmt.max_exponent, fmt.smallest_normal, 2.0 ** fmt.quantum
    ln_max = (fmt.max_exponent + 1) * math.log(2)  # e^x overflows beyond
    ln_min = fmt.quantum * math.log(2)  # e^x is below the least subnormal number beyond
    unit = [v for v in near(1.0, 3) if v <= 1]
    just_above_one, just_below_one = near(1.0, 1)[2], near(1.0, 1)[0]

    def one(*makers):
        """One-argument tuples from any of the makers."""
        return lambda: (c.rng.choice(makers)(),)

    def no_pole(*makers):
        """The same without the poles of gamma, 0, -1, -2, ..."""
        def make():
            while True:
                x = c.rng.choice(makers)()
                if x > 0 or x != math.floor(x):
                    return (x,)
        return make

    def hard(*values):
        return [(v,) for v in values]

    def near_one():
        return fmt.of(1 + c.rng.choice((1, -1)) * mag(2.0 ** -(fmt.precision + 2), 0.1))

    def pow_args():
        x = mag(1e-30, 1e30) if c.rng.random() < 0.8 else near_one()
        kind = c.rng.random()
        if kind < 0.4 and x != 1:
            y = fmt.of(u(ln_min, ln_max) / math.log(x))  # the result anywhere in range
        elif kind < 0.6:
            x, y = c.rng.choice((x, -x)), float(c.rng.randrange(-60, 60))
        else:
            y = u(-20, 20)
        return (x, y)

    def hypot_args():
        x = c.bits() if c.rng.random() < 0.3 else mag(tiny * 2.0 ** 60, big / 4)
        return (x, fmt.of(x * mag(2.0 ** -c.rng.randrange(60), 1, True)))

    def fma_args():
        x, y = mag(2.0 ** -500, 2.0 ** 500, True) if fmt is DOUBLE else mag(1e-18, 1e18, True), mag(1e-5, 1e5, True)
        kind = c.rng.random()
        if kind < 0.4:
            z = fmt.of(-x * y * (1 + u(-1e-12, 1e-12)))  # cancellation
        elif kind < 0.6:
            z = c.bits()
        else:
            z = fmt.of(x * y * mag(1e-20, 1e20, True))
        return (x, y, z)

    def remainder_args():
        x = c.bits() if c.rng.random() < 0.5 else mag(1e-10, 1e10, True)
        y = c.bits() if c.rng.random() < 0.5 else fmt.of(x / mag(0.5, 1e6, True))
        return (x, y or 1.0)

    # the fast paths' ends (2^-12 and 2^20) and the midpoints between their table's points j/64
    hard_trig = hard(*half_pi_multiples(c, 12), *near(2.0 ** -26, 2), *near(math.pi / 4, 2), *near(2.0 ** 20, 2),
                     *near(2.0 ** -12, 1), *(s * x for j in (0, 16, 49) for x in near((2 * j + 1) / 128, 1) for s in (1, -1)))
    if fmt is DOUBLE:
        hard_trig.append((6381956970095103 * 2.0 ** 797,))  # the double nearest a multiple of pi/2
    trig = one(lambda: u(-7, 7), lambda: mag(1e-9, 1e6, True), lambda: mag(1e6, big, True))
    # fmod's fast path: quotients just below an integer (where the quotient
    # in floating point rounds up to it), at the largest exponent difference
    # it takes (10) and the first it leaves, and its least divisor, 2^-970
    below = lambda v: fmt.value(fmt.bits(v) - 1)  # noqa: E731
    hard_fmod = [(big, least), (5.5, 2.0), (-5.5, 2.0), (below(6.0), 3.0), (-below(6.0), 3.0), (-6.0, 3.0),
                 (below(4096.0), 2.0), (-below(4096.0), 2.0), (4097.0, 2.0), (below(8192.0), 2.0)]
    if fmt is DOUBLE:
        hard_fmod += [(1.0, 2.0 ** -970), (1.0, below(2.0 ** -970)), (below(2.0 ** -960), 2.0 ** -970)]
    logs = one(lambda: mag(tiny, big), near_one, lambda: abs(c.subnormal()), lambda: u(0.5, 2))
    # 1, the ends of the reduction's range of m, the edges of its intervals beside 1
    hard_logs = hard(*near(1.0, 4), *near(0.6875, 1), *near(1.375, 1), *near(1 + 2.0 ** -7, 1),
                     *near(1 - 2.0 ** -8, 1), *near(tiny, 1), *near(big, 1), least)
    hard_pow = [(2.0, y) for y in near(fmt.max_exponent + 1.0, 1) + near(float(fmt.quantum), 1)]
    hard_pow += [(x, 2.0 ** 52) for x in near(1.0, 2)] + [(-1.5, 3.0), (0.5, -fmt.quantum + 0.0)]
    # the fast path's end (|y log x| < 708 or 87), and where it must refuse:
    # a square halfway between two neighbours (an odd one of p + 1 bits)
    fast_end, midway = (708.0, 2.0 ** 27 - 1) if fmt is DOUBLE else (87.0, 4097.0)
    for edge in (ln_max, ln_min, math.log(tiny), fast_end, -fast_end):
        x = mag(1.5, 1e3)
        hard_pow += [(x, y) for y in near(edge / math.log(x), 2)]
    hard_pow += [(midway, 2.0), (-midway, 2.0)]
    # subnormal x; x beside 1 and at the edges of the log's intervals, to large powers
    hard_pow += [(abs(c.subnormal()), y) for y in (0.5, -0.75)]
    hard_pow += [(x, y) for t in (1 + 2.0 ** -7, 1 - 2.0 ** -8, 0.6875, 1.375) for x in near(t, 1)
                 for y in (3e4, -1e4)]
    erf_edges = (0.75, 1.25, 2.25, 5.5, 6.0, 26.5, 27.0, 2.0 ** -32)  # the pieces' and the paths' ends
    hard_erf = hard(*(s * x for t in erf_edges for x in near(t, 1) for s in (1, -1)))
    # log |gamma| crosses zero twice between each two integers below -2,
    # where the terms of the recurrence cancel.
    lgamma_zeros = [float.fromhex(z) for z in (
        "-0x1.5fb410a1bd901p+1", "-0x1.3a7fc9600f86cp+1", "-0x1.fa471547c2fe5p+1",
        "-0x1.9260dbc9e59afp+1", "-0x1.3f7577a6eeafdp+2", "-0x1.0284e78599581p+2",
        "-0x1.7fe92f591f40dp+2", "-0x1.4086a57f0b6d9p+2", "-0x1.bffcbf76b86f0p+2",
        "-0x1.8016b25897c8dp+2", "-0x1.ffff97f8159cfp+2", "-0x1.c0033fdedfe1fp+2")]
    # the fast path's table: ratios at its points j/64 and halfway between
    # them, (2j+1)/128, in every octant; and its range's ends, 2^-500 and 2^500
    hard_atan2 = [(sy * fmt.of(x * k / 128), sx * x) for k in (1, 2, 3, 64, 127, 128) for x in (1.0, fmt.of(3e-3))
                  for sx in (1, -1) for sy in (1, -1)]
    hard_atan2 += [(x, y) for y, x in hard_atan2]
    if fmt is DOUBLE:
        hard_atan2 += [(y, 1.5) for y in near(2.0 ** -500, 1) + near(2.0 ** 500, 1)]
    halves = hard(*(n + 0.5 for n in range(-4, 4)), *near(0.5, 1), *near(2.0 ** (fmt.precision - 1), 1))
    integers = one(lambda: u(-10, 10), c.bits)

    return {
        "sin": (trig, hard_trig),
        "cos": (trig, hard_trig),
        "tan": (trig, hard_trig),
        "asin": (one(lambda: u(-1, 1), lambda: mag(1e-20, 1, True)), hard(*unit, *near(0.5, 2))),
        "acos": (one(lambda: u(-1, 1), lambda: mag(1e-20, 1, True)),
                 hard(*unit, *(-v for v in unit), *near(0.5, 2))),
        "atan": (one(lambda: u(-2, 2), lambda: mag(1e-20, 1e20, True)),
                 hard(*near(1 / 32, 2), *near(1.0, 2), *near(2.0 ** -27, 1))),
        "atan2": (lambda: (c.bits(), c.bits()) if c.rng.random() < 0.4 else (mag(1e-10, 1e10, True),
                                                                           mag(1e-10, 1e10, True)),
                  [(tiny, big), (big, tiny), (-tiny, -2.0), (1.0, -big), (c.subnormal(), 3.0), (big, big)]
                  + hard_atan2),
        "sinh": (one(lambda: u(-5, 5), lambda: mag(1e-10, 720, True)),
                 hard(*near(ln_max + math.log(2), 2), *near(40.0, 1), *near(2.0 ** -28, 1))),
        "cosh": (one(lambda: u(-5, 5), lambda: mag(1e-10, 720, True)),
                 hard(*near(ln_max + math.log(2), 2), *near(40.0, 1))),
        "tanh": (one(lambda: u(-3, 3), lambda: mag(1e-10, 30, True)),
                 hard(*near(20.0, 1), *near(2.0 ** -28, 1), *near(0.55, 1))),
        "asinh": (one(lambda: u(-3, 3), lambda: mag(1e-10, big, True)), hard(*near(2.0 ** 28, 1), *near(2.0 ** -28, 1))),
        "acosh": (one(lambda: u(1, 3), lambda: mag(1, big), lambda: fmt.of(1 + mag(2.0 ** -fmt.precision, 1))),
                  hard(1.0, just_above_one, *near(2.0 ** 28, 1), *near(2.0, 1))),
        "atanh": (one(lambda: u(-1, 1), lambda: mag(1e-10, 1, True), lambda: fmt.of(1 - mag(2.0 ** -fmt.precision, 0.5))),
                  hard(*near(0.5, 1), *near(2.0 ** -28, 1), just_below_one)),
        "exp": (one(lambda: u(-10, 10), lambda: u(ln_min - 2, ln_max + 1), lambda: mag(1e-20, 1, True)),
                hard(*(x for t in (ln_max, ln_min, math.log(tiny), 708.0, -708.0, 87.0, -87.0) for x in near(t, 2)),
                     *near(2.0 ** -54, 1), *near(-(2.0 ** -54), 1), *near(math.log(2) / 256, 1), *near(37.5 * math.log(2), 1))),
        "exp2": (one(lambda: u(-10, 10), lambda: u(fmt.quantum - 2, fmt.max_exponent + 2), lambda: mag(1e-20, 1, True)),
                 hard(*(x for t in (fmt.max_exponent + 1, fmt.quantum, fmt.min_exponent) for x in near(float(t), 2)),
                      *map(float, range(-5, 6)), *near(1 / 256, 1), *near(-1 / 256, 1),  # the reduction's half step
                      *(x for t in ((1020.0, -1020.0) if fmt is DOUBLE else (125.0, -125.0)) for x in near(t, 1)))),
        "expm1": (one(lambda: u(-1, 1), lambda: u(-50, ln_max + 1), lambda: mag(1e-20, 1, True)),
                  hard(*near(ln_max, 1), *near(40.0, 1), *near(-40.0, 1), *near(math.log(2) / 64, 2), *near(2.0 ** -54, 1))),
        "log": (logs, hard_logs),
        "log2": (logs, hard_logs + hard(*(2.0 ** n for n in range(-5, 6)))),
        "log10": (logs, hard_logs + hard(*(10.0 ** n for n in range(-5, 6)))),
        "log1p": (one(lambda: u(-1, 2), lambda: mag(1e-20, big), lambda: -mag(1e-20, 1)),
                  hard(*(v for v in near(-1.0, 3) if v > -1), *near(-0.5, 1), *near(2.0 ** -54, 1), big)),
        "pow": (pow_args, hard_pow),
        "sqrt": (one(lambda: mag(tiny, big), lambda: abs(c.subnormal()), lambda: fmt.of(c.rng.randrange(1, 1 << 26) ** 2.0)),
                 hard(*(x for n in (3, 12345, (1 << 26) - 1) for x in near(float(n * n), 2)), least)),
        "cbrt": (one(lambda: mag(tiny, big, True), c.subnormal, lambda: fmt.of(c.rng.randrange(1, 1 << 17) ** 3.0)),
                 hard(*near(27.0, 2), *near(-8.0, 1), least)),
        "hypot": (hypot_args, [(big, big / 2), (3 * least, 4 * least), (1.0, 2.0 ** -30), (tiny, tiny)]),
        "erf": (one(lambda: u(-7, 7), lambda: mag(1e-30, 6, True)), hard_erf),
        "erfc": (one(lambda: u(-7, 28), lambda: mag(1e-30, 28, True)), hard_erf),
        "tgamma": (no_pole(lambda: u(-20, 20), lambda: mag(1e-8, 171.6, True), lambda: u(-190, -170)),
                   hard(*(x for t in (1.0, 2.0, 10.0, 171.6243769563027, -0.5, -1 + 2.0 ** -20, -2.5, 2.0 ** -54, 2.0 ** -60)
                          for x in near(t, 2) if x > 0 or x != math.floor(x)))),
        "lgamma": (no_pole(lambda: u(-20, 20), lambda: mag(1e-30, big), lambda: u(-200, -20)),
                   hard(*(x for t in (1.0, 2.0, 10.0, 0.5, 1e305, 2.0 ** -54) for x in near(t, 2)),
                        *(x for z in lgamma_zeros for x in near(z, 2) + [fmt.of(z * (1 + 2.0 ** -k)) for k in (12, 24, 36)]))),
        "floor": (one(c.bits), halves),
        "ceil": (one(c.bits), halves),
        "trunc": (one(c.bits), halves),
        "round": (integers, halves),
        "rint": (integers, halves),
        "nearbyint": (integers, halves),
        "fmod": (remainder_args, hard_fmod),
        "remainder": (remainder_args, [(big, least), (5.0, 2.0), (7.0, 2.0), (-5.0, 2.0), (1.0, 3.0)]),
        "fdim": (lambda: (c.bits(), c.bits()), [(1.0, 2.0 ** -54 * (1 + 2.0 ** -52)), (big, -big)]),
        "fma": (fma_args, [(big, 2.0, -big), (tiny, 2.0 ** -(fmt.precision - 1), 0.0),
                           (1 + 2.0 ** -(fmt.precision - 1), 1 - 2.0 ** -(fmt.precision - 1), -1.0)]),
        "ldexp": (lambda: (c.bits(), c.rng.randrange(-2200, 2200)),
                  [(1.5, fmt.quantum - 1), (1.0, fmt.quantum - 2), (0.75, fmt.quantum), (1.0, fmt.max_exponent + 1)]),
    }


def run_driver(lines, copy):
    args = [copy] if copy else []
    p = target.run(DRIVER, *args, input="".join(line + "\n" for line in lines).encode(), timeout=600)
    assert p.returncode == 0, p.stderr
    return p.stdout.decode().splitlines()


class Report:
    def __init__(self, name):
        self.name, self.worst, self.at, self.count = name, 0.0, None, 0

    def add(self, error, args):
        self.count += 1
        if error > self.worst or self.at is None:
            self.worst, self.at = error, args

    def line(self):
        at = ", ".join(x.hex() if isinstance(x, float) else str(x) for x in self.at or ())
        return f"math: {self.name:10} worst {self.worst:6.3f} ulp at ({at}), {self.count} cases"


class MathTest(unittest.TestCase):
    maxDiff = None

    def check_function(self, base, fmt, args_list, failures, copy):
        name = base if fmt is DOUBLE else base + "f"
        oracle, exact = ORACLES.get(base), EXACT.get(base)
        lines = [" ".join([name] + [fmt.hex(a) if isinstance(a, float) else str(a) for a in args])
                 for args in args_list]
        report = Report(f"{name} ({copy})" if copy else name)
        for args, answer in zip(args_list, run_driver(lines, copy)):
            bits, errno = answer.split()
            got = fmt.value(int(bits, 16))
            errno = int(errno)
            if exact is not None:
                value = exact(*args)
                want = fmt.round(value)
                if want == 0 and value == 0:
                    want = self.zero_sign(base, args, want)
                error = 0.0 if math.isinf(want) else fmt.ulps(got, mpmath.mpf(value.numerator) / value.denominator)
                ok = fmt.bits(got) == fmt.bits(want)
            else:
                value = real(oracle)(*[mpmath.mpf(a) for a in args])
                if not isinstance(value, mpmath.mpf) or mpmath.isnan(value):
                    failures.append(f"{name}{args}: the oracle has no real value")
                    continue
                want = fmt.round_mpf(value)
                if math.isinf(want) or math.isinf(got):
                    ok, error = got == want, 0.0
                else:
                    ok = abs(fmt.ordered(got) - fmt.ordered(want)) <= 1
                    error = fmt.ulps(got, value)
            report.add(error, args)
            if not ok:
                failures.append(f"{report.name}({', '.join(map(repr, args))}) = {got!r}, expected {want!r}")
            nonzero = value != 0
            underflow = math.isfinite(got) and nonzero and abs(got) < fmt.smallest_normal
            overflow = math.isinf(got)
            if base in NEVER_UNDERFLOW:
                underflow = False
            expected_errno = ERANGE if underflow or overflow else 0
            if errno != expected_errno:
                failures.append(f"{report.name}({', '.join(map(repr, args))}) = {got!r}: errno {errno}, "
                                f"expected {expected_errno}")
        print(report.line(), flush=True)

    @staticmethod
    def zero_sign(base, args, want):
        """The sign of an exact zero result."""
        x = args[0]
        if base in ("floor", "ceil", "trunc", "round", "rint", "nearbyint", "fmod", "remainder", "ldexp"):
            return math.copysign(0.0, x)
        if base == "fma":
            product_negative = math.copysign(1, args[0]) * math.copysign(1, args[1]) < 0
            return -0.0 if product_negative and math.copysign(1, args[2]) < 0 else 0.0
        return 0.0

    def test_accuracy(self):
        seed = int(os.environ.get("TOSK_MATH_SEED", random.randrange(1 << 32)))
        print(f"math cases: seed {seed} (TOSK_MATH_SEED={seed} repeats them), {CASES} random cases a function",
              flush=True)
        failures = []
        with mpmath.workprec(PRECISION):
            for fmt in (DOUBLE, FLOAT):
                rng = random.Random(f"{seed} {fmt.precision}")
                c = Cases(rng, fmt)
                for name, (make, hard) in generators(c).items():
                    cases = [make() for _ in range(CASES)] + hard
                    cases = [args for args in cases
                             if all(fits(fmt, a) for a in args if isinstance(a, float))]
                    for copy in COPIES:
                        self.check_function(name, fmt, cases, failures, copy)
        self.assertEqual(failures[:40], [], f"{len(failures)} failures, seed {seed}")


@unittest.skipUnless(target.ARCH == "i386", "one copy of the library but on i386")
class X87Copy(unittest.TestCase):
    def test_exact_cases(self):
        # tests/runtime/test_math runs the copy the processor selects; here
        # the same cases on the x87's.
        p = target.run(target.test_program("test_math"), "x87")
        self.assertEqual(p.returncode, 0, p.stdout.decode()[-2000:])
        self.assertTrue(p.stdout.decode().endswith(" passed, 0 failed\n"), p.stdout.decode()[-2000:])


class InvalidNaN(unittest.TestCase):
    def test_same_as_glibc(self):
        # An invalid operation's NaN, its sign and payload, is the
        # processor's: "-nan" on i386, "nan" on ARM, as the glibc build of
        # the same program prints.
        cc = target.tool("gcc")
        if not shutil.which(cc):
            self.skipTest(f"no {cc} for the reference build")
        with tempfile.TemporaryDirectory(prefix="tosk-nan-") as scratch:
            reference = os.path.join(scratch, "math_nan")
            subprocess.run([cc, "-static", "-O2", "-fno-builtin", "-o", reference, NAN_SOURCE, "-lm"], check=True)
            want = target.run(reference)
        got = target.run(os.path.join(target.BUILD, "tosk-run"), NAN_GUEST)
        self.assertEqual((got.returncode, got.stderr), (0, b""))
        self.assertEqual(got.stdout.decode().splitlines(), want.stdout.decode().splitlines())


if __name__ == "__main__":
    unittest.main()
