"""The C library end to end through tests/runtime/libc_driver: the calendar
and strftime against Python's time module, and the signal and assertion paths
that end the run, seen from their exit status."""
import calendar
import datetime
import os
import random
import time
import unittest

import target

DRIVER = target.test_program("libc_driver")


def run(*args, input=b""):
    return target.run(DRIVER, *args, input=input)


def seeded(name):
    """A random generator for one test; its seed is printed, and TOSK_SEED sets it."""
    seed = int(os.environ.get("TOSK_SEED", random.randrange(1 << 32)))
    print(f"{name} seed {seed} (set TOSK_SEED to repeat)")
    return seed, random.Random(seed)


def expected_line(t):
    """The nine fields of C's struct tm for t, then "|" and ctime's line."""
    g = time.gmtime(t)
    fields = (g.tm_sec, g.tm_min, g.tm_hour, g.tm_mday, g.tm_mon - 1, g.tm_year - 1900,
              (g.tm_wday + 1) % 7, g.tm_yday - 1, 0)
    return " ".join(map(str, fields)) + " |" + time.asctime(g) + "\n"


class Calendar(unittest.TestCase):
    def test_against_python(self):
        seed, rng = seeded("calendar")
        times = [-2**31, -2**31 + 1, -86401, -86400, -1, 0, 1, 86399, 86400, 2**31 - 1]
        # Leap days and the ends of years around them, and every year's first
        # and last second in range (1901 starts before -2**31).
        for y, m, d in ((1904, 2, 29), (1972, 2, 29), (2000, 2, 29), (2000, 3, 1), (2036, 2, 29),
                        (2000, 12, 31), (1999, 12, 31), (1970, 12, 31), (1969, 12, 31)):
            day = calendar.timegm((y, m, d, 0, 0, 0))
            times += [day, day + 86399]
        for y in range(1902, 2038):
            start = calendar.timegm((y, 1, 1, 0, 0, 0))
            times += [start, start - 1]
        times += [rng.randrange(-2**31, 2**31) for _ in range(3000)]

        p = run("time", input="".join(f"{t}\n" for t in times).encode())
        self.assertEqual(p.returncode, 0, p.stderr)
        got = p.stdout.decode().splitlines(keepends=True)
        self.assertEqual(len(got), len(times), f"seed {seed}")
        for t, line in zip(times, got):
            self.assertEqual(line, expected_line(t), f"time {t}, seed {seed}")

    def test_python_pads_the_day_like_c(self):
        # The oracle's layout is C's "%.3s %.3s%3d ...": a blank before a
        # one-digit day.
        self.assertEqual(time.asctime(time.gmtime(0)), "Thu Jan  1 00:00:00 1970")


# Every conversion of C, then each with the modifiers C allows on it.
CONVERSIONS = (["%" + c for c in "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%"]
               + ["%E" + c for c in "cCxXyY"] + ["%O" + c for c in "deHImMSuUVwWy"])
# The library's text for the zone, where the host's C library may name it
# otherwise: the oracle gets these in place of the conversions.
ZONE = {"%Z": "UTC", "%z": "+0000"}
# Ordinary characters: no "%", and no newline, which ends the driver's format.
LITERALS = "abcXYZ019 \t-:/.,;()[]#_+'\"="


def struct_fields(dt):
    """C's struct tm for a datetime: its nine fields in order."""
    g = dt.timetuple()
    return (g.tm_sec, g.tm_min, g.tm_hour, g.tm_mday, g.tm_mon - 1, g.tm_year - 1900,
            (g.tm_wday + 1) % 7, g.tm_yday - 1, 0)


def driver_records(out):
    """The (result, text) pairs that the driver's strftime mode prints."""
    i = 0
    while i < len(out):
        blank = out.index(" ", i)
        n = int(out[i:blank])
        yield n, out[blank + 1:blank + 1 + n]
        i = blank + 2 + n


class Strftime(unittest.TestCase):
    def test_against_python(self):
        seed, rng = seeded("strftime")
        first, last = datetime.date(1000, 1, 1).toordinal(), datetime.date(9999, 12, 31).toordinal()

        def random_time():
            day = datetime.datetime.fromordinal(rng.randint(first, last))
            return day + datetime.timedelta(seconds=rng.randrange(86400))

        times = [random_time() for _ in range(2000)]
        # The days around each new year, where the ISO week-based year can
        # differ from the calendar's.
        for y in range(1899, 2101):
            times += [datetime.datetime(y, 12, 28, rng.randrange(24)) + datetime.timedelta(days=k)
                      for k in range(8)]
        # The first and last day of each month, at the hours where %I and %p turn.
        for y in (1900, 2000, 2001, 2100, rng.randint(1000, 9999)):
            for m in range(1, 13):
                times += [datetime.datetime(y, m, d, h, 59, 59)
                          for d in (1, calendar.monthrange(y, m)[1]) for h in (0, 11, 12, 23)]
        every = [c for conversion in CONVERSIONS for c in (conversion, " ")]
        cases = [(every, t) for t in times]
        # Conversions among ordinary characters.
        for _ in range(300):
            tokens = [rng.choice(CONVERSIONS) if rng.random() < 0.5 else rng.choice(LITERALS)
                      for _ in range(rng.randint(1, 12))]
            cases.append((tokens, random_time()))

        lines, format = [], None
        for tokens, t in cases:
            if tokens is not format:
                lines.append("=" + "".join(tokens))
                format = tokens
            lines.append(" ".join(map(str, struct_fields(t))))
        p = run("strftime", input="".join(line + "\n" for line in lines).encode())
        self.assertEqual(p.returncode, 0, p.stderr)
        got = list(driver_records(p.stdout.decode()))
        self.assertEqual(len(got), len(cases), f"seed {seed}")
        for (tokens, t), (n, text) in zip(cases, got):
            expected = time.strftime("".join(ZONE.get(c, c) for c in tokens), t.timetuple())
            self.assertEqual((n, text), (len(expected), expected),
                             f"{t} {''.join(tokens)!r}, seed {seed}")

    def test_python_is_in_the_c_locale(self):
        self.assertEqual(time.strftime("%c|%x|%X|%p", time.gmtime(0)),
                         "Thu Jan  1 00:00:00 1970|01/01/70|00:00:00|AM")


class Signals(unittest.TestCase):
    CASES = [
        # case, standard output, exit status
        ("raise-default", "before\n", 1),
        ("raise-installed-default", "before\n", 1),
        ("raise-returning-handler", "before\nhandler 1\n0\nafter\n", 0),
        ("abort", "before\n", 1),
        ("abort-returning-handler", "before\nhandler 1\n", 1),
        ("abort-ignored", "before\n", 1),
    ]

    def test_cases(self):
        for case, out, status in self.CASES:
            with self.subTest(case):
                p = run("signal", case)
                self.assertEqual(p.stdout.decode(), out)
                self.assertEqual(p.returncode, status)


class Assert(unittest.TestCase):
    def test_message_on_standard_error_then_abort(self):
        p = run("assert")
        self.assertEqual(p.stderr, b"assertion failed for statement x == 1 in file file.c on line 42\n")
        self.assertEqual(p.stdout, b"before\n")
        self.assertEqual(p.returncode, 1)


if __name__ == "__main__":
    unittest.main()
