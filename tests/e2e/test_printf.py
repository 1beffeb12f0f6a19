"""snprintf against the build machine's C library, the reference for every
double and (the build machine being x86, whose long double is the same x87
format as i386's) every long double: hand-picked hard cases and a few
thousand random format-and-value cases per run, each set through one run of
the driver. TOSK_PRINTF_SEED=<n> repeats a random run; TOSK_PRINTF_CASES=<n>
sets its number of cases."""
import math
import os
import random
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
from fractions import Fraction

import target

DRIVER = target.test_program("printf_driver")
REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "printf_reference.c")
RANDOM_CASES = int(os.environ.get("TOSK_PRINTF_CASES", 3000))
BIG = 1 << 17  # a buffer that holds every text the cases make
X87 = target.ARCH == "i386"  # else long double is double

# Integer length modifiers on the ILP32 targets: the argument's size and the
# modifier that means the same on the (LP64) build machine.
INT_LENGTHS = {"": (32, ""), "hh": (32, "hh"), "h": (32, "h"), "l": (32, ""), "ll": (64, "ll"),
               "j": (64, "j"), "z": (32, ""), "t": (32, "")}
CONVERSION_RE = re.compile(r"%([-+ #0]*)(\*|\d+)?(\.(?:\*|\d*))?(hh|h|ll|l|j|z|t|L)?([diouxXcspeEfFgGaA%])")


class LongDouble:
    """An x87 extended value by its fields: sign, biased exponent, 64-bit mantissa."""

    def __init__(self, neg, exp, mant):
        self.neg, self.exp, self.mant = neg, exp, mant

    @staticmethod
    def exact(m, e, neg=False):
        """m * 2^e, normalised (m must fit in 64 bits)."""
        if m == 0:
            return LongDouble(neg, 0, 0)
        exp = e + m.bit_length() - 1 + 16383
        mant = m << (64 - m.bit_length())
        if exp <= 0:  # subnormal
            mant >>= 1 - exp
            exp = 0
        return LongDouble(neg, exp, mant)

    @staticmethod
    def of(x):
        """The double x, widened exactly."""
        bits = struct.unpack(">Q", struct.pack(">d", x))[0]
        neg, exp, frac = bits >> 63, bits >> 52 & 0x7ff, bits & ((1 << 52) - 1)
        if exp == 0x7ff:
            return LongDouble(neg, 0x7fff, 1 << 63 | frac << 11)
        if exp == 0:
            return LongDouble.exact(frac, -1074, neg)
        return LongDouble.exact(frac | 1 << 52, exp - 1075, neg)

    def hex(self):
        return f"{self.neg << 15 | self.exp:04x}{self.mant:016x}"

    def __repr__(self):
        return f"x87(sign={self.neg}, exp={self.exp:#x}, mant={self.mant:#x})"


H = float.fromhex


def double_hex(x):
    return struct.pack(">d", x).hex()


class Case:
    """One call: a format with at most one converted value, the int arguments
    of its '*'s, and the buffer size."""

    def __init__(self, fmt, value=None, stars=(), size=BIG):
        self.fmt, self.value, self.stars, self.size = fmt, value, tuple(stars), size

    def lines(self):
        """The driver's line and the reference's line for this case."""
        ref_fmt, kind = self.fmt, "-"
        m = None
        for m in CONVERSION_RE.finditer(self.fmt):
            pass
        tv = rv = "v"
        rtype = None
        if m and m.group(5) != "%":
            length, conv = m.group(4) or "", m.group(5)
            ref_length = length
            if conv in "diouxX":
                bits, ref_length = INT_LENGTHS[length]
                kind = "i" if bits == 32 else "l"
                tv = rv = "v" + f"{self.value % (1 << bits):x}"
            elif conv == "c":
                kind, tv = "i", "v" + f"{self.value % (1 << 32):x}"
            elif conv == "s":
                kind = "z" if self.value is None else "s"
                tv = "v" + (self.value or b"").hex()
            elif conv == "p":
                kind, tv = "p", "v" + f"{self.value:x}"
            elif length == "L" and X87:
                kind = "D"
                v = self.value if isinstance(self.value, LongDouble) else LongDouble.of(self.value)
                tv = "v" + v.hex()
            elif length == "L":  # long double is double: the reference prints a double
                kind, rtype, ref_length = "D", "d", ""
                tv = "v" + double_hex(self.value)
            else:
                kind, tv = "d", "v" + double_hex(self.value)
            rv = rv if conv in "diouxX" else tv
            ref_fmt = self.fmt[:m.start(4)] + ref_length + self.fmt[m.start(5):] if m.group(4) else self.fmt
        stars = list(self.stars) + [0] * (2 - len(self.stars))
        common = f"{len(self.stars)} {stars[0]} {stars[1]}"
        return (f"{self.size} {self.fmt.encode().hex()} {common} {kind} {tv}",
                f"{self.size} {ref_fmt.encode().hex()} {common} {rtype or kind} {rv}")

    def __repr__(self):
        extra = f" stars={self.stars}" if self.stars else ""
        extra += f" size={self.size}" if self.size != BIG else ""
        value = self.value.hex() if isinstance(self.value, float) else self.value
        return f"format {self.fmt!r} value {value!r}{extra}"


def exact(value):
    """The exact value of a double or LongDouble; None for inf and nan."""
    if isinstance(value, LongDouble):
        if value.exp == 0x7fff:
            return None
        v = Fraction(value.mant) * Fraction(2) ** (max(value.exp, 1) - 16383 - 63)
        return -v if value.neg else v
    return Fraction(value) if math.isfinite(value) else None


def c_standard_carry(case):
    """C's answer where glibc's differs: %#g with P > 1 significant digits of
    a value that rounds up to 10^P from below (999999.5 at P = 6). C says
    "1.00000e+06": the style is chosen after rounding and '#' keeps the
    zeros; glibc prints "1.e+06". Python's %-formatting follows C here.
    Returns the answer for such a case, else None."""
    m = None
    for m in CONVERSION_RE.finditer(case.fmt):
        pass
    if not m or m.group(5) not in "gG" or "#" not in m.group(1) or not isinstance(case.value, (float, LongDouble)):
        return None
    flags, width, prec = m.group(1), m.group(2) or "", m.group(3) or ""
    stars = list(case.stars)
    if width == "*":
        w = stars.pop(0)
        flags, width = (flags + "-", str(-w)) if w < 0 else (flags, str(w))
    if prec == ".*":
        p = stars.pop(0)
        prec = f".{p}" if p >= 0 else ""
    p = int(prec[1:] or 0) if prec else 6
    v = exact(case.value)
    if p <= 1 or v is None or not 10 ** p - Fraction(1, 2) <= abs(v) < 10 ** p:
        return None
    neg = case.value.neg if isinstance(case.value, LongDouble) else math.copysign(1, case.value) < 0
    conversion = f"%{flags}{width}{prec}{m.group(5)}"
    text = (case.fmt[:m.start()] + conversion + case.fmt[m.end():]) % (-(10.0 ** p) if neg else 10.0 ** p)
    return len(text), text[:case.size - 1] if case.size else "", True


def decode(line):
    result, text, intact = line.split(" ")
    return int(result), bytes.fromhex(text[1:]).decode("latin-1"), intact == "1"


# ---- Hand-picked cases --------------------------------------------------

DBL_MAX = 1.7976931348623157e308
DBL_MIN = 2.2250738585072014e-308
DBL_TRUE_MIN = 5e-324
SPECIAL_DOUBLES = [0.0, -0.0, math.inf, -math.inf, math.nan, -math.nan, DBL_MAX, -DBL_MAX, DBL_MIN,
                   DBL_TRUE_MIN, 2.225073858507201e-308, 1e-310, 0.1, 1 / 3, 2 / 3, 1e22, 1e23, 9.5,
                   0.95, 9.9999995, 99.5, 999999.5, 0.00001, 123456789.0, 5e-5, 1e15, 1e16,
                   9007199254740993.0, 4.35, 2.675, 1.005, 0.3, 1e100, 1e-100]
LONG_SPECIALS = [LongDouble(0, 0x7ffe, (1 << 64) - 1), LongDouble(1, 0x7ffe, (1 << 64) - 1),
                 LongDouble(0, 1, 1 << 63), LongDouble(0, 0, 1), LongDouble(0, 0, 1 << 62),
                 LongDouble(0, 0, (1 << 63) - 1), LongDouble(0, 0x7fff, 1 << 63),
                 LongDouble(1, 0x7fff, 1 << 63), LongDouble(0, 0x7fff, 3 << 62),
                 LongDouble(1, 0x7fff, 3 << 62), LongDouble(0, 0, 0), LongDouble(1, 0, 0),
                 LongDouble(0, 16383, 0xcccccccccccccccd), LongDouble(0, 16383 + 64, (1 << 64) - 1),
                 LongDouble(0, 16383 - 1, 1 << 63 | 1)]


def hand_picked():
    cases = []
    add = lambda fmt, value=None, *stars, size=BIG: cases.append(Case(fmt, value, stars, size))

    # Halfway cases: exact binary ties at the rounding place go to even.
    for x in (0.5, 1.5, 2.5, 3.5, -0.5, -2.5, 1e15 + 0.5, 4503599627370495.5):
        add("%.0f", x)
        add("%.0e", x)
        add("%.0g", x)
    for m in range(1, 80, 2):
        for k in range(1, 7):
            x = m / 2 ** k
            add(f"%.{k - 1}f", x)
            add(f"%.{k - 1}f", -x)
            add(f"%.{k}e", x)
            add(f"%.{k}g", x)
    for x in (0.25, 0.75, 0.125, 0.375, 1.125, 1.375, 2.5e-5, 1.0625):
        for fmt in ("%.1f", "%.2f", "%.2e", "%.1e", "%.3g", "%.2g"):
            add(fmt, x)

    # Extremes and long expansions.
    add("%f", DBL_MAX)
    add("%.0f", -DBL_MAX)
    add("%.1100e", DBL_TRUE_MIN)
    add("%.1100f", DBL_TRUE_MIN)
    add("%.1100f", DBL_MIN)
    add("%.1074f", DBL_TRUE_MIN)
    add("%.760e", DBL_TRUE_MIN)
    add("%.60e", 1 / 3)
    add("%.60f", 0.1)
    add("%.40g", 0.1)
    add("%.17g", 0.1)
    add("%.17g", DBL_MAX)
    add("%.16e", DBL_MIN)
    add("%.99999f", 1.0)  # long run of zeros
    add("%.20000e", 2.0)
    for x in SPECIAL_DOUBLES:
        for fmt in ("%f", "%e", "%g", "%a", "%.3f", "%.10e", "%.0e", "%#.0f", "%#g", "%+.4g",
                    "% .2a", "%G", "%E", "%A", "%F", "%.20g", "%.0a", "%.1a", "%.13a", "%.20a"):
            add(fmt, x)

    # Both sides of where 64-bit integers stop holding the rounding: the
    # precisions 19 and 20, fraction bits times 10^P around 2^64, integers
    # around 2^64, the smallest fractions, exact ties, and carries into a
    # new leading digit (also where the leading digit's position is first
    # guessed one too low, as for powers of ten).
    for x in (1 + 2 ** -52, 4503599627370495.5, 2.0 ** 62, 2.0 ** 63, 2.0 ** 64, 2.0 ** -63, 3 * 2.0 ** -63,
              2.0 ** -64, 0.1, 1 / 3, 1e19, 9.99951171875, 9.9995, 1.0625, 1.1875, 999999.5, 9999.5, 999.5, 99.5,
              9.5, 10.0, 1000.0, 1e15, math.nextafter(10.0, 0), math.nextafter(1e-3, 0), 1e-3, 0.000123456789,
              12345.6789, 1844674407370955.25, 1844674407370955.0, 2e18, -0.0, DBL_TRUE_MIN):
        for p in (0, 1, 2, 3, 4, 5, 9, 10, 18, 19, 20):
            for conv in "feg":
                add(f"%.{p}{conv}", x)
        for fmt in ("%#.3g", "%+.4e", "%-12.3f|", "%012.1e"):
            add(fmt, -x)

    # Infinities and NaNs with flags and widths: never zero-padded.
    for x in (math.inf, -math.inf, math.nan, -math.nan):
        for fmt in ("%10f", "%-10e|", "%010g", "%+f", "% F", "%+010.3E", "%#a", "%-+8A|", "% 5G"):
            add(fmt, x)

    # Zero and negative zero.
    for x in (0.0, -0.0):
        for fmt in ("%+f", "% e", "%#.0e", "%#g", "%g", "%.0g", "%#.0g", "%08.2f", "%-8.2e|", "%a", "%#.0a"):
            add(fmt, x)

    # %g's choice of style, its trailing zeros and '#'.
    for x in (100000.0, 1e6, 999999.5, 1e-4, 1e-5, 0.0001234, 123456.0, 1234567.0, 15.0, 9.9999,
              0.000099999, 1.0, 10.0):
        for fmt in ("%g", "%#g", "%.0g", "%#.0g", "%.1g", "%#.3g", "%.3g", "%G", "%.10g"):
            add(fmt, x)
    for fmt in ("%#g", "%#.3g", "%#.2g", "%#G", "%#12.4g|", "%-#12.4g|", "%+#.2g"):  # rounding up to 10^P
        for x in (999999.5, 999.9996, 99.95, -9999.95, 999999.4):
            add(fmt, x)
    add("%#.0e", 1.0)
    add("%#.0f", 3.0)
    add("%#x", 0)

    # %a: every precision, with the rounding at each place.
    for x in (1.0, 1.5, 1.9, H("0x1.08p0"), H("0x1.18p0"), H("0x1.28p0"), H("0x1.fffffffffffffp0"), H("0x1.0000000000008p0"),
              H("0x1.0000000000018p0"), H("0x1.ffp1"), DBL_MAX, DBL_MIN, DBL_TRUE_MIN, H("0x0.8p-1022"), 0.1, -2.75,
              H("0x1.123456789abcdp-500")):
        for p in range(0, 15):
            add(f"%.{p}a", x)
        add("%#.0A", x)
        add("%+025.3a", x)
        add("%-25a|", x)

    # Integers: the extremes of every length.
    for length, (bits, _) in INT_LENGTHS.items():
        lo, hi = -(1 << (bits - 1)), (1 << bits) - 1
        for v in (0, 1, -1, lo, hi, 255, 256, 32767, 32768, 65535, 65536, 127, 128):
            for conv in "diuoxX":
                add(f"%{length}{conv}", v)
        add(f"%#{length}o", hi)
        add(f"%#{length}x", hi)
        add(f"%+{length}d", lo)
    add("%hhd", 255)
    add("%hhu", -1)
    add("%hd", 32768)
    for fmt in ("%+d", "% d", "%+ d", "% +d", "%-010d|", "%010d", "%-+5d|", "%05.3d", "%.0d", "%5.0d",
                "%#.0o", "%#o", "%#5.3x", "%#08x", "%-#8o|", "%.10u", "%+.3d", "%x", "%X"):
        for v in (0, 42, -42, 7):
            add(fmt, v)
    add("%*d", 42, 8)
    add("%*d|", 42, -8)
    add("%-*d|", 42, -8)
    add("%.*d", 42, 5)
    add("%.*d", 42, -5)
    add("%*.*f", 3.14159, 10, 2)
    add("%*.*e|", 3.14159, -12, -1)
    add("%.*s", b"abcdef", 3)

    # Characters, strings and pointers.
    add("%05s", b"ab")
    add("%-5c|", ord("x"))
    add("%5c", 255)
    for fmt in ("%s", "%10s", "%-10s|", "%.2s", "%10.3s", "%.0s", "%.10s", "%s|"):
        add(fmt, b"hello")
        add(fmt, b"")
    for fmt in ("%s", "%8s", "%-8s|", "%.6s", "%10.7s"):
        add(fmt, None)
    for fmt in ("%p", "%10p", "%-10p|", "%.8p", "%020p", "%+p", "% p", "%#p"):
        add(fmt, 0x1234)
        add(fmt, 0xffffffff)
        add(fmt, 0)
    for fmt in ("%%", "%5%", "%-5%|", "a%%b", "100%%"):
        add(fmt)

    # snprintf keeps to the size it is given and still counts everything.
    for size in range(0, 12):
        add("abc-%d", 12345, size=size)
        add("%s", None, size=size)
        add("hello, %s!", b"world", size=size)
        add("%.3e", 12345.678, size=size)
        add("%08.3f", -1.5, size=size)

    # long double: the x87 values (on ARM long double is double).
    longs = LONG_SPECIALS if X87 else []
    # 0.5 and 1.5: ties at %#.0Lf, which on ARM take double's rounding path.
    longs += [LongDouble.of(x) if X87 else x for x in (0.1, 0.5, 1.0, 1.5, 2.5, 1e300, DBL_TRUE_MIN, -0.0)]
    for x in longs:
        for fmt in ("%Lf", "%Le", "%Lg", "%La", "%LA", "%.0La", "%.1La", "%.3La", "%.15La", "%.20La",
                    "%.30Le", "%#.0Lf", "%.25Lg", "%+.3Lf", "%LE", "%20.10Lg"):
            add(fmt, x)
    if X87:
        for m in range(1, 40, 2):  # ties in the x87 format
            for k in range(1, 6):
                add(f"%.{k - 1}Lf", LongDouble.exact(m, -k))
        for p in range(0, 16):
            add(f"%.{p}La", LongDouble(0, 16383, 0xf888888888888888))
            if p < 15:  # exact hex ties after an even and after an odd digit
                tie = 1 << 63 | 8 << 4 * (14 - p)
                add(f"%.{p}La", LongDouble(0, 16383, tie))
                add(f"%.{p}La", LongDouble(0, 16383, tie | 1 << 4 * (15 - p)))
        # Around 2^64 in the x87 format's 64-bit mantissa.
        for x in (LongDouble(0, 16383, 1 << 63 | 1), LongDouble.exact((1 << 64) - 1, -1),
                  LongDouble.exact((1 << 64) - 1, 0), LongDouble.exact((1 << 63) - 1, 0),
                  LongDouble.exact((1 << 63) + 1, -20), LongDouble.exact(1, -63), LongDouble.exact(1, -64)):
            for fmt in ("%.0Lf", "%.1Lf", "%.3Lf", "%.0Le", "%.18Le", "%.19Le", "%Lg", "%.20Lg"):
                add(fmt, x)
        add("%.12000Le", LongDouble(0, 0, 1))
        add("%.16500Lf", LongDouble(0, 0, 1))
        add("%.2Le", LongDouble(0, 0, 1))
        add("%.5000Lg", LongDouble(0, 0x7ffe, (1 << 64) - 1))
    return cases


# ---- Random cases -------------------------------------------------------

def random_double(rng):
    r = rng.random()
    if r < 0.15:
        x = struct.unpack(">d", rng.getrandbits(64).to_bytes(8, "big"))[0]
    elif r < 0.35:
        x = math.ldexp(rng.getrandbits(53) | 1 << 52, rng.randint(-120, 70))
    elif r < 0.55:
        x = float(f"{rng.randint(0, 10 ** rng.randint(1, 17))}e{rng.randint(-25, 25)}")
    elif r < 0.72:
        x = math.ldexp(rng.getrandbits(rng.randint(1, 24)) | 1, -rng.randint(0, 40))
    elif r < 0.84:
        x = 10.0 ** rng.randint(-30, 30)
        for _ in range(rng.randint(0, 3)):
            x = math.nextafter(x, rng.choice((0.0, math.inf)))
    elif r < 0.92:
        x = struct.unpack(">d", rng.getrandbits(52).to_bytes(8, "big"))[0]
    else:
        x = rng.choice(SPECIAL_DOUBLES)
    return -x if rng.random() < 0.3 else x


def random_long(rng):
    if not X87:
        return random_double(rng)
    r, neg = rng.random(), rng.random() < 0.3
    top = lambda: 1 << 63 | rng.getrandbits(63)
    if r < 0.2:
        return LongDouble(neg, rng.randint(1, 0x7ffe), top())
    if r < 0.45:
        return LongDouble(neg, 16383 + rng.randint(-70, 70), top())
    if r < 0.6:
        return LongDouble.of(random_double(rng))
    if r < 0.8:
        return LongDouble.exact(rng.getrandbits(rng.randint(1, 40)) | 1, -rng.randint(0, 40), neg)
    if r < 0.9:
        return LongDouble(neg, 0, rng.getrandbits(rng.randint(1, 63)))
    return rng.choice(LONG_SPECIALS)


def random_int(rng, bits):
    if rng.random() < 0.2:
        return rng.choice((0, 1, -1, 1 << (bits - 1), (1 << (bits - 1)) - 1, (1 << bits) - 1, 255, 128))
    v = rng.getrandbits(rng.randint(1, bits))
    return -v if rng.random() < 0.3 else v


def random_text(rng):
    return "".join(rng.choice("ab XY:=.-[]") for _ in range(rng.randint(0, 3)))


def random_case(rng):
    conv = rng.choice("diuoxX" * 2 + "csp" + "eEfFgGaA" * 3 + "fge" * 2 + "%")
    flags = "".join(rng.choice("-+ #0") for _ in range(rng.choice((0, 0, 1, 1, 2, 3))))
    stars = []
    r = rng.random()
    if r < 0.4:
        width = ""
    elif r < 0.88:
        width = str(rng.randint(0, 25))
    elif r < 0.92:
        width = str(rng.randint(26, 80))
    else:
        width = "*"
        stars.append(rng.randint(-30, 30))
    r = rng.random()
    if r < 0.35 or conv in "cp%" and r < 0.8:
        prec = ""
    elif r < 0.4:
        prec = "."
    elif r < 0.8:
        prec = f".{rng.randint(0, 20)}"
    elif r < 0.88:
        prec = f".{rng.randint(21, 60)}"
    elif r < 0.9 and conv in "eEfFgG":
        prec = f".{rng.randint(61, 1200)}"
    else:
        prec = ".*"
        stars.append(rng.randint(-5, 30))
    length, value = "", None
    if conv in "diuoxX":
        length = rng.choice(list(INT_LENGTHS))
        value = random_int(rng, INT_LENGTHS[length][0])
    elif conv == "c":
        value = rng.randint(0, 255)
    elif conv == "s":
        if rng.random() < 0.1:
            prec, stars = "", stars[:1] if width == "*" else []  # "(null)" in full
        else:
            value = bytes(rng.choice(b"abcdefgh XYZ-=%") for _ in range(rng.randint(0, 20)))
    elif conv == "p":
        value = rng.choice((0, rng.getrandbits(32), rng.getrandbits(16)))
    elif conv != "%":
        length = rng.choice(("", "", "", "", "L", "L", "l"))
        value = random_long(rng) if length == "L" else random_double(rng)
    fmt = f"{random_text(rng)}%{flags}{width}{prec}{length}{conv}{random_text(rng)}"
    size = BIG if rng.random() < 0.9 else rng.randint(0, 24)
    return Case(fmt, value, stars, size)


class PrintfTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tosk-printf-")
        cls.reference = os.path.join(cls.tmp, "printf_reference")
        subprocess.run(["cc", "-O1", "-o", cls.reference, REFERENCE], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def compare(self, cases, what):
        ours, theirs = zip(*(c.lines() for c in cases))
        got = target.run(DRIVER, input=("\n".join(ours) + "\n").encode(), timeout=120)
        want = subprocess.run([self.reference], input=("\n".join(theirs) + "\n").encode(),
                              stdout=subprocess.PIPE, check=True)
        got, want = got.stdout.decode().splitlines(), want.stdout.decode().splitlines()
        self.assertEqual(len(want), len(cases))
        self.assertEqual(len(got), len(cases), "the driver stopped early")
        bad = []
        for c, g, w in zip(cases, got, want):
            g, w = decode(g), decode(w)
            w = c_standard_carry(c) or w
            if g != w:
                bad.append((c, g, w))
        report = "".join(f"\n  {c}:\n    got      {g}\n    expected {w}" for c, g, w in bad[:10])
        self.assertFalse(bad, f"{what}: {len(bad)} of {len(cases)} cases differ{report}")

    def test_hand_picked(self):
        self.compare(hand_picked(), "hand-picked cases")

    def test_random(self):
        seed = int(os.environ.get("TOSK_PRINTF_SEED", random.randrange(1 << 32)))
        print(f"printf random cases: seed {seed} (TOSK_PRINTF_SEED={seed} repeats them)", flush=True)
        rng = random.Random(seed)
        self.compare([random_case(rng) for _ in range(RANDOM_CASES)], f"random cases, seed {seed}")


if __name__ == "__main__":
    unittest.main()
