"""strtod, strtof, strtold, atof, the strtol family and sscanf of the run-time
library against oracles, on random cases fed through one run of
build/<arch>/tests/scan_driver.

Oracles: Python's float(), which rounds correctly, for decimal strtod; the
build machine's glibc (scan_oracle.c, compiled here with the host compiler)
for everything; and an exact model with fractions where glibc's hex strtof
is known to lose bits (subnormal floats). Adjusted for this library's
documented choices:

- ILP32: long is 32 bits here, 64 on the build machine, so strtol and
  strtoul are derived from the text that strtoull consumed, and sscanf cases
  keep long-sized items within 32-bit range.
- sscanf returns EOF only when the input ends before the first conversion,
  counting suppressed ones as C says; glibc returns EOF whenever nothing was
  assigned yet.
- Cases where C and glibc differ otherwise (a field that is only the start of
  a number, such as "1e+" or "0x", or a short %c at the end of input) are not
  generated here; tests/runtime/test_scan.cpp covers them.

The seed is printed; TOSK_SCAN_SEED repeats a run and TOSK_SCAN_CASES scales
the number of cases of each kind.
"""
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

import target

SEED = int(os.environ.get("TOSK_SCAN_SEED", random.randrange(1 << 32)))
CASES = int(os.environ.get("TOSK_SCAN_CASES", "3000"))
DRIVER = target.test_program("scan_driver")
HERE = os.path.dirname(os.path.abspath(__file__))
X87 = target.ARCH == "i386"  # long double is x87 extended on i386, double on ARM
ERANGE, EINVAL = 34, 22
SHOW = 12  # mismatches printed
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)  # halfway points of x87 subnormals have 11,000 digits

oracle = None
workdir = None


def setUpModule():
    global oracle, workdir
    print(f"\ntest_scan: seed {SEED} (TOSK_SCAN_SEED), {CASES} cases per kind", file=sys.stderr)
    cc = shutil.which("cc") or shutil.which("gcc")
    if cc:
        workdir = tempfile.mkdtemp(prefix="tosk-scan-")
        exe = os.path.join(workdir, "scan_oracle")
        built = subprocess.run([cc, "-O1", "-w", "-o", exe, os.path.join(HERE, "scan_oracle.c")],
                               capture_output=True)
        if built.returncode == 0:
            oracle = exe


def tearDownModule():
    if workdir:
        shutil.rmtree(workdir, ignore_errors=True)


def enc(s):
    return s.encode("latin-1").hex() or "."


def run_lines(command, lines):
    p = subprocess.run(command, input="".join(l + "\n" for l in lines).encode(),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    if p.returncode != 0:
        raise AssertionError(f"{command[-1]} exited with {p.returncode}: {p.stderr.decode()[-500:]}")
    out = p.stdout.decode().split("\n")[:-1]
    if len(out) != len(lines):
        raise AssertionError(f"{command[-1]}: {len(out)} results for {len(lines)} cases")
    return out


def ours(lines):
    return run_lines(target.command(DRIVER), lines)


def theirs(lines):
    return run_lines([oracle], lines)


# ---- floating-point texts

FORMATS = {  # significand bits, exponent of the smallest normal, of the largest finite
    "float": (24, -126, 127),
    "double": (53, -1022, 1023),
    "x87": (64, -16382, 16383),
}


def digits(r, n, lead=True):
    s = "".join(r.choice("0123456789") for _ in range(n))
    return (r.choice("123456789") + s[1:]) if lead and n else s


def render(r, d, e):
    """The decimal int(d) * 10^e in a random but exact notation."""
    n = len(d)
    style = r.random()
    if style < 0.5 or abs(e) > 400:
        k = r.randint(0, n)  # digits before the point
        text = d[:k] + ("." if k < n or r.random() < 0.2 else "") + d[k:]
        if not d[:k] and r.random() < 0.5:
            text = "0" * r.randint(1, 3) + text
        exp = e + n - k
        return text + r.choice("eE") + r.choice(["", "+"] if exp >= 0 else [""]) + str(exp)
    if e >= 0:
        return d + "0" * e + ("." + "0" * r.randint(0, 3) if r.random() < 0.3 else "")
    if -e >= n:
        return "0." + "0" * (-e - n) + d
    return d[:n + e] + "." + d[n + e:]


def exact(m, k):
    """int digits and decimal exponent of m * 2^k."""
    if k >= 0:
        return str(m << k), 0
    return str(m * 5 ** -k), k


def random_value(r, fmt):
    """A positive representable number m * 2^k of fmt."""
    p, emin, emax = FORMATS[fmt]
    c = r.random()
    if c < 0.15:
        return r.randint(1, (1 << (p - 1)) - 1), emin - p + 1  # subnormal
    if c < 0.25:
        e = r.choice([emin, emin + 1, emax, emax - 1])
    elif c < 0.4:
        e = r.randint(-80, 80)
    else:
        e = r.randint(emin, emax)
    m = (1 << (p - 1)) | r.getrandbits(p - 1)
    if r.random() < 0.1:
        m = r.choice([1 << (p - 1), (1 << p) - 1])
    return m, e - p + 1


def halfway(r, fmt):
    """A point halfway between neighbours of fmt, or just beside it."""
    m, k = random_value(r, fmt)
    d, e = exact(2 * m + 1, k - 1)
    c = r.random()
    if c < 0.4:
        t = r.randint(1, 25)
        d, e = str(int(d) * 10 ** t + (1 if c < 0.2 else -1)), e - t
    return render(r, d, e)


def short_decimal(r):
    n = r.randint(1, 20)
    lo, hi = r.choice([(-30, 30), (-330, 310), (-50, 40), (-4960, 4935)])
    return render(r, digits(r, n), r.randint(lo, hi))


def word_decimal(r):
    """A significand of at most 19 digits times a power of ten from 10^-12
    to 10^22, where the conversion works in words; a third are halfway
    points of float and double (or beside one) of that size."""
    if r.random() < 0.35:
        p = r.choice([24, 53])
        m = (1 << (p - 1)) | r.getrandbits(p - 1)
        d, e = exact(2 * m + 1, r.randint(-3 if p == 53 else -9, 10))
        if len(d) < 19 and r.random() < 0.5:
            d, e = str(int(d) * 10 + r.choice([1, 9])), e - 1
        if len(d) <= 19:
            return render(r, d, e)
    return render(r, digits(r, r.randint(1, 19)), r.randint(-12 - 19, 22))


def long_decimal(r):
    n = r.randint(20, 1000)
    return render(r, digits(r, n), r.randint(-400 - n, 320 - n))


def hex_float(r):
    n = r.randint(1, 24)
    h = "".join(r.choice("0123456789abcdefABCDEF") for _ in range(n))
    k = r.randint(0, n)
    text = "0" + r.choice("xX") + h[:k] + ("." if k < n or r.random() < 0.2 else "") + h[k:]
    if r.random() < 0.9:
        lo, hi = r.choice([(-20, 20), (-1100, 1030), (-160, 130), (-16500, 16400)])
        text += r.choice("pP") + str(r.randint(lo, hi))
    return text


def case(r, word):
    return "".join(c.upper() if r.random() < 0.5 else c for c in word)


def special(r):
    return case(r, r.choice(["inf", "infinity", "nan"]))


def float_text(r):
    """A complete floating constant, optionally signed."""
    c = r.random()
    if c < 0.35:
        t = halfway(r, r.choice(["double"] * 4 + ["float", "x87"]))
    elif c < 0.5:
        t = short_decimal(r)
    elif c < 0.6:
        t = word_decimal(r)
    elif c < 0.7:
        t = long_decimal(r)
    elif c < 0.9:
        t = hex_float(r)
    else:
        t = special(r)
    return r.choice(["", "", "+", "-"]) + t


ODD_FLOATS = [
    "", " ", ".", "+", "-", "+.", "e5", ".e1", "0x", "0X.", "0xg", "0x.p1", "1e", "1e+", "1E-x", "1.5e",
    "0x1p", "0x1P+", "in", "infin", "infinit", "na", "nan(", "nan(12", "nan()", "nan(0x1f)",
    "NAN(123)", "nan(abc_1)", "nan(-1)", "nan(0xffffffffffffffffffff)", "-nan(7)", "nan(0x)",
    "1e99999999999999999999", "1e-99999999999999999999", "0e999999999", "-0", "-0.0e-5",
    "0.000000000000000000000000000000000000000000000000001e-300", "1" + "0" * 400 + "e-400",
    "0x1.fffffffffffff8p1023", "0x1.fffffffffffff7p1023", "0x1p-1075", "0x1.0000000000001p-1075",
    "0x0.fffffffffffff8p-1022", "0x0.fffffffffffffcp-1022", "0x0.fffffffffffffbp-1022",
    "0x1.ffffffp127", "0x1.fffffefp127", "0x1p-150", "0x1.000001p-150", "0x0.ffffffp-126",
    "0x0.ffffff8p-126", "0x1.ffffffffffffffffp16383", "0x0.ffffffffffffffffp-16382",
    "0x0.ffffffffffffffff8p-16382", "0x1p-16446", "0x1.1p-16446",
    "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
    "2.2250738585072011e-308", "2.2250738585072012e-308", "1.7976931348623157e308",
    "1.7976931348623158e308", "1.7976931348623159e308", "3.4028235e38", "3.4028236e38",
    "1.4e-45", "7e-46", "7.1e-46", "1.18973149535723176502e4932", "1.18973149535723176508e4932",
    "3.6e-4951", "1.8e-4951", "1.9e-4951",
]


def float_case(r):
    c = r.random()
    if c < 0.08:
        t = r.choice(ODD_FLOATS)
    else:
        t = float_text(r)
    if r.random() < 0.1:
        t = r.choice([" ", "\t", "\n ", "\v\f\r"]) + t
    if r.random() < 0.2:
        t += r.choice(["x", " 5", ",", "e", "E+", ".", ".5", "p3", "(", "y1"])
    return t


def exact_value(text):
    """Sign and exact value of a decimal or hexadecimal constant, with its
    exponent clamped where that changes no rounding; None for others."""
    m = (re.fullmatch(r"[ \t\n\v\f\r]*([+-]?)(0[xX])([0-9a-fA-F]*)\.?([0-9a-fA-F]*)(?:[pP]([+-]?\d+))?", text)
         or re.fullmatch(r"[ \t\n\v\f\r]*([+-]?)()(\d*)\.?(\d*)(?:[eE]([+-]?\d+))?", text))
    if not m or not (m.group(3) or m.group(4)):
        return None
    sign, hexa, whole, frac, exp = m.groups()
    base = 16 if hexa else 10
    e = max(-100000, min(100000, int(exp or 0)))
    v = Fraction(int(whole + frac, base), base ** len(frac))
    v *= Fraction(2) ** e if hexa else Fraction(10) ** e
    return sign == "-", v


def round_even(x):
    n = x.numerator // x.denominator
    rest = x - n
    return n + (rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2))


def model(fmt, negative, x):
    """Bits (as the driver prints them) and errno of x rounded to fmt: to
    nearest-even, ERANGE on overflow and on an inexact tiny result, tininess
    detected after rounding."""
    p, emin, emax = FORMATS[fmt]
    err, m, biased = 0, 0, 0
    if x:
        e = x.numerator.bit_length() - x.denominator.bit_length()
        if Fraction(2) ** e > x:
            e -= 1
        q = max(e, emin) - (p - 1)
        m = round_even(x / Fraction(2) ** q)
        if m == 1 << p:
            m, q = m >> 1, q + 1
        tiny = e < emin and round_even(x / Fraction(2) ** (e - p + 1)) * Fraction(2) ** (e - p + 1) < Fraction(2) ** emin
        if m * Fraction(2) ** q != x and tiny:
            err = ERANGE
        biased = q + p - 1 + emax if m >> (p - 1) else 0
        if biased > 2 * emax:
            m, biased, err = 1 << (p - 1), 2 * emax + 1, ERANGE
    width = {"float": 32, "double": 64, "x87": 80}[fmt]
    fraction = p if fmt == "x87" else p - 1  # x87 stores the leading bit
    v = negative << (width - 1) | biased << fraction | m & ((1 << fraction) - 1)
    return f"{v:0{width // 4}x}", err


DECIMAL = re.compile(r"[ \t\n\v\f\r]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
HEX = re.compile(r"[ \t\n\v\f\r]*[+-]?0[xX]")


def double_hex(x):
    return struct.pack(">d", x).hex()


class TestFloats(unittest.TestCase):
    def setUp(self):
        self.r = random.Random(SEED)
        self.texts = [float_case(self.r) for _ in range(CASES)]
        # Halfway points of x87 subnormals have over 11,000 digits: all of them decide.
        for _ in range(4 if X87 else 1):
            m, k = random_value(self.r, "x87")
            d, e = exact(2 * m + 1, min(k, -16400) - 1)
            self.texts.append(render(self.r, d, e))
        self.results = ours(["D " + enc(t) for t in self.texts])

    def test_decimal_against_python(self):
        bad = []
        for t, got in zip(self.texts, self.results):
            m = DECIMAL.match(t)
            if not m or HEX.match(t):
                continue
            fields = got.split()
            want = (double_hex(float(m.group(0))), str(m.end()))
            if (fields[0], fields[1]) != want or fields[9] != want[0]:
                bad.append(f"{t[:80]!r}: strtod/atof gave {fields[0]} end {fields[1]} / {fields[9]}, "
                           f"want {want[0]} end {want[1]}")
        self.assertFalse(bad, f"seed {SEED}: {len(bad)} mismatches\n" + "\n".join(bad[:SHOW]))

    @staticmethod
    def glibc_wrong(text, got, want):
        """True when glibc's results differ from ours only in values that the
        exact model gives as we do (glibc's hex strtof loses bits beyond the
        significand's in the subnormal range)."""
        for k, fmt in enumerate(["double", "float", "x87" if X87 else "double"]):
            bits, end, err = want[3 * k:3 * k + 3]
            if got[3 * k + 1] != end:
                return False
            value = exact_value(text[:int(end)])
            if value is None:
                return False
            if [got[3 * k], got[3 * k + 2]] != list(map(str, model(fmt, *value))):
                return False
        return True

    def test_against_glibc(self):
        if not oracle:
            self.skipTest("no host C compiler for the glibc oracle")
        expected = theirs(["D " + enc(t) for t in self.texts])
        bad = []
        for t, got, want in zip(self.texts, self.results, expected):
            w = want.split()
            if not X87:
                w[6:9] = w[0:3]  # strtold is strtod on ARM
            g = got.split()
            if g != w and not self.glibc_wrong(t, g, w):
                bad.append(f"{t[:80]!r}:\n    got  {got}\n    want {' '.join(w)}")
        self.assertFalse(bad, f"seed {SEED}: {len(bad)} mismatches (strtod, strtof, strtold "
                              f"as bits end errno; atof)\n" + "\n".join(bad[:SHOW]))


# ---- integer texts

WS = " \t\n\v\f\r"
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"


def in_base(v, base, r):
    s = ""
    while True:
        s = DIGITS[v % base] + s
        v //= base
        if not v:
            break
    return "".join(c.upper() if r.random() < 0.3 else c for c in s)


def integer_case(r):
    base = r.choice([0, 0, 0, 10, 10, 10, 16, 16, 8, 2, 36] + list(range(2, 37)) +
                    ([1, 37, -1, 99] if r.random() < 0.1 else []))
    if r.random() < 0.05:
        return base, r.choice(["", " ", "+", "-", "0x", "0X", "0xg", "-0x", "+0x ", "0x-1", "00",
                               "0", "-0", "08", "0b1", "  -  1", "1" * 40, "0x" + "f" * 17])
    b = base if 2 <= base <= 36 else r.choice([8, 10, 16])
    prefix = ""
    if base in (0, 16) and r.random() < 0.5:
        prefix, b = r.choice(["0x", "0X"]), 16
    elif base == 0 and r.random() < 0.3:
        prefix, b = "0", 8
    c = r.random()
    if c < 0.3:
        limit = r.choice([1 << 31, 1 << 32, 1 << 63, 1 << 64])
        v = max(0, limit + r.randint(-3, 3))
    elif c < 0.4:
        v = r.getrandbits(r.randint(65, 140))
    else:
        v = r.getrandbits(r.randint(0, 64))
    text = r.choice(["", "", "", " ", "\t\n "]) + r.choice(["", "", "+", "-"]) + prefix
    text += "0" * (r.random() < 0.1) + in_base(v, b, r)
    if r.random() < 0.3:
        text += r.choice(["x", " 1", "9", "z", "g", ".", "-", "_"])
    return base, text


def c_value(text, end, base):
    """The value of the number that occupies text[:end], as strtoull read it."""
    s = text[:end].lstrip(WS)
    if not s:
        return 0
    negative = s[0] == "-"
    s = s.lstrip("+-")
    if base in (0, 16) and s[:2].lower() == "0x":
        s, base = s[2:], 16
    elif base == 0:
        base = 8 if s[0] == "0" else 10
    return -int(s, base) if negative else int(s, base)


def narrow(v, signed):
    """strtol or strtoul (32-bit long) of the exact value v."""
    if signed:
        if v > 2**31 - 1:
            return 2**31 - 1, ERANGE
        if v < -2**31:
            return -2**31, ERANGE
        return v, 0
    if abs(v) > 2**32 - 1:
        return 2**32 - 1, ERANGE
    return v % 2**32, 0


class TestIntegers(unittest.TestCase):
    def test_against_glibc(self):
        if not oracle:
            self.skipTest("no host C compiler for the glibc oracle")
        r = random.Random(SEED + 1)
        cases = [integer_case(r) for _ in range(CASES)]
        lines = [f"I {b} {enc(t)}" for b, t in cases]
        bad = []
        for (base, t), got, want in zip(cases, ours(lines), theirs(lines)):
            ll, llend, llerr, ull, ullend, ullerr = map(int, want.split())
            valid = base == 0 or 2 <= base <= 36
            end = ullend if valid else 0  # here a bad base leaves *end = the text
            v = c_value(t, end, base) if valid else 0
            lv, lerr = narrow(v, True)
            uv, uerr = narrow(v, False)
            if not valid:
                lerr = uerr = EINVAL
            exp = [lv, end, lerr, uv, end, uerr, ll, end, llerr, ull, end, ullerr]
            if base == 10:
                exp += [lv, lv]
            fields = list(map(int, got.split()))
            if (fields if base == 10 else fields[:12]) != exp:
                bad.append(f"base {base} {t!r}:\n    got  {got}\n    want {' '.join(map(str, exp))}")
        self.assertFalse(bad, f"seed {SEED}: {len(bad)} mismatches (strtol, strtoul, strtoll, "
                              f"strtoull as value end errno; atoi, atol)\n" + "\n".join(bad[:SHOW]))


# ---- sscanf

INT_SIZE = {"hh": 1, "h": 2, "": 4, "l": 4, "ll": 8, "j": 8, "z": 4, "t": 4}
FLOAT_SIZE = {"": 4, "l": 8, "L": 10 if X87 else 8}
COMPLETE_INT = {
    "d": r"[+-]?\d+", "u": r"[+-]?\d+", "o": r"[+-]?[0-7]+",
    "x": r"[+-]?(0[xX][0-9a-fA-F]+|[0-9a-fA-F]+)", "i": r"[+-]?(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9]\d*)",
}
COMPLETE_INT["X"] = COMPLETE_INT["p"] = COMPLETE_INT["x"]
COMPLETE_FLOAT = (r"[+-]?((\d+\.?\d*|\.\d+)([eE][+-]?\d+)?"
                  r"|0[xX]([0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)([pP][+-]?\d+)?"
                  r"|(?i:inf|infinity|nan))")
TERMINATORS = ",;#|:="
WORD = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!\"&'()*+-./<>?@[\\]^_`{}~"


class Directive:
    """One piece of a random format and the input it should read."""

    def __init__(self, fmt, text, item=None, oracle_fmt=None, conversion=False, suppressed=False,
                 skips_space=False, fail=None, ends=TERMINATORS + " "):
        self.fmt, self.text, self.item = fmt, text, item
        self.oracle_fmt = oracle_fmt if oracle_fmt is not None else fmt
        self.conversion, self.suppressed = conversion, suppressed
        self.skips_space = skips_space  # leading white space in its input is skipped
        self.fail = fail  # an input on which it fails
        self.ends = ends  # what may follow its input (" " for white space)


def cut(r, text, complete):
    """A width for text: none, at least all of it, or a cut after which the
    rest is matched as literal text; the cut leaves a complete item."""
    if r.random() < 0.5:
        return "", ""
    if r.random() < 0.5:
        return str(len(text) + r.randint(0, 3)), ""
    tries = r.sample(range(1, len(text)), min(len(text) - 1, 12))
    points = [w for w in tries if re.fullmatch(complete, text[:w])]
    if not points:
        return "", ""
    w = r.choice(points)
    return str(w), text[w:]


def int_directive(r):
    conv = r.choice("diuoxXp")
    length = "" if conv == "p" else r.choice(list(INT_SIZE))
    wide = INT_SIZE[length] == 8
    if conv == "p" and r.random() < 0.15:
        text, width, rest = case(r, "(nil)"), "", ""
    else:
        base = {"d": 10, "u": 10, "o": 8, "x": 16, "X": 16, "p": 16}.get(conv) or r.choice([8, 10, 16])
        # Long-sized items stay within 32 bits, where ILP32 and the oracle's LP64 agree.
        v = r.getrandbits(r.randint(0, 70 if wide else 31 if conv in "di" else 32))
        if base == 8 and conv == "i":
            prefix = "0"
        elif base == 16 and (conv == "i" or r.random() < 0.5):
            prefix = r.choice(["0x", "0X"])
        elif conv == "i":
            # A leading 0 would make %i read octal and leave the rest of the
            # digits to the next directive, outside the 32-bit range above.
            prefix = ""
        else:
            prefix = "0" * (r.random() < 0.1)
        text = r.choice(["", "", "+", "-"]) + prefix + in_base(v, base, r)
        width, rest = cut(r, text, COMPLETE_INT[conv])
    suppressed = r.random() < 0.15
    return Directive("%" + "*" * suppressed + width + length + conv + rest, text,
                     None if suppressed else f"b{4 if conv == 'p' else INT_SIZE[length]}",
                     conversion=True, suppressed=suppressed, skips_space=True,
                     fail=r.choice(["z", "-z", "#"]))


def float_directive(r):
    conv = r.choice("aefgAEFG")
    length = r.choice(["", "l", "l", "L"])
    text = float_text(r)
    suppressed = r.random() < 0.15
    width, rest = cut(r, text, COMPLETE_FLOAT)
    star = "*" * suppressed
    oracle_length = "l" if length == "L" and not X87 else length
    return Directive(f"%{star}{width}{length}{conv}{rest}", text,
                     None if suppressed else f"b{FLOAT_SIZE[length]}",
                     oracle_fmt=f"%{star}{width}{oracle_length}{conv}{rest}",
                     conversion=True, suppressed=suppressed, skips_space=True,
                     fail=r.choice(["z", "-z", "#"]))


def text_directive(r):
    suppressed = r.random() < 0.15
    star = "*" * suppressed
    item = None if suppressed else "s"
    kind = r.random()
    if kind < 0.3:
        n = r.randint(1, 12)
        text = r.choice(WORD) + "".join(r.choice(WORD + "  %") for _ in range(n - 1))
        width = str(n) if n > 1 or r.random() < 0.5 else ""
        return Directive(f"%{star}{width}c", text, None if suppressed else f"b{n}",
                         conversion=True, suppressed=suppressed)
    if kind < 0.6:
        text = "".join(r.choice(WORD) for _ in range(r.randint(1, 30)))
        width, rest = cut(r, text, ".+")
        return Directive(f"%{star}{width}s{rest}", text, item, conversion=True, suppressed=suppressed,
                         skips_space=True, ends=" ")
    # A scanset of characters and ranges, perhaps with "]" first, perhaps inverted.
    pool = [c for c in WORD if c not in "]^-"]
    members = set()
    body = "]" if r.random() < 0.2 else ""
    members.update(body)
    for _ in range(r.randint(1, 4)):
        c = r.random()
        if c < 0.4:
            a, b = sorted(r.sample(pool, 2))
            body += a + "-" + b
            members.update(chr(c) for c in range(ord(a), ord(b) + 1))
        elif c < 0.5:
            a, b = sorted(r.sample(pool, 2))
            body += b + "-" + a  # reversed: three members
            members.update([a, "-", b])
        else:
            c = r.choice(pool)
            body += c
            members.add(c)
    if r.random() < 0.15:
        body += "-"
        members.add("-")
    invert = r.random() < 0.3
    inside = [c for c in WORD if (c in members) != invert]
    outside = [c for c in TERMINATORS + WORD if (c in members) == invert]
    if not inside or not outside:
        return text_directive(r)
    text = "".join(r.choice(inside) for _ in range(r.randint(1, 20)))
    width, rest = cut(r, text, ".+")
    return Directive(f"%{star}{width}[{'^' * invert}{body}]{rest}", text, item, conversion=True,
                     suppressed=suppressed, fail=r.choice(outside),
                     ends=("" if invert else " ") + "".join(outside))


def other_directive(r):
    c = r.random()
    if c < 0.4:
        length = r.choice(list(INT_SIZE))
        return Directive(f"%{length}n", "", f"b{INT_SIZE[length]}")
    if c < 0.6:
        return Directive("%%", "%", skips_space=True, fail="z")
    ch = r.choice(TERMINATORS + "abcXYZ")
    return Directive(ch, ch, fail="%")


def scanf_case(r):
    """A format of a few directives, the input they read, and the items they
    store; perhaps with the input cut short or with a character that fails."""
    makers = [int_directive] * 3 + [float_directive] * 3 + [text_directive] * 2 + [other_directive]
    ds = [r.choice(makers)(r) for _ in range(r.randint(1, 5))]
    fmt = ofmt = ""
    units = []
    for i, d in enumerate(ds):
        unit = d.text
        if d.skips_space and r.random() < 0.3:
            unit = r.choice([" ", "\t", "\n  "]) + unit
        fmt += d.fmt
        ofmt += d.oracle_fmt
        if i + 1 < len(ds):
            # White space in format and input, or a character the item cannot take.
            end = r.choice(d.ends)
            fmt += end
            ofmt += end
            unit += r.choice([" ", "  ", "\t", "\n"]) if end == " " else end
        units.append(unit)
    text = "".join(units)
    cut_at = None
    c = r.random()
    if c < 0.15:
        cut_at = r.randrange(len(ds))
        text = "".join(units[:cut_at])
    elif c < 0.3:
        k = r.choice([i for i, d in enumerate(ds) if d.fail] or [None])
        if k is not None:
            text = "".join(units[:k]) + ds[k].fail + "".join(units[k + 1:])
    items = ",".join(d.item for d in ds if d.item)
    return fmt, ofmt, text, items, ds, cut_at


class TestSscanf(unittest.TestCase):
    def test_against_glibc(self):
        if not oracle:
            self.skipTest("no host C compiler for the glibc oracle")
        r = random.Random(SEED + 2)
        cases = [scanf_case(r) for _ in range(CASES)]
        items = lambda s: s or "."
        mine = ours([f"S {enc(f)} {enc(t)} {items(s)}" for f, _, t, s, _, _ in cases])
        want = theirs([f"S {enc(o)} {enc(t)} {items(s)}" for _, o, t, s, _, _ in cases])
        bad = []
        for (f, o, t, s, ds, cut_at), got, w in zip(cases, mine, want):
            w = w.split()
            if w[0] == "-1" and cut_at is not None and any(
                    d.conversion and d.suppressed for d in ds[:cut_at]):
                w[0] = "0"  # a suppressed conversion completed before the input ended
            if got.split() != w:
                bad.append(f"sscanf({t!r}, {f!r}) items {s}:\n    got  {got}\n    want {' '.join(w)}")
        self.assertFalse(bad, f"seed {SEED}: {len(bad)} mismatches\n" + "\n".join(bad[:SHOW]))


if __name__ == "__main__":
    unittest.main()
