"""The C library end to end through tests/runtime/libc_driver: the calendar
against Python's time module, and the signal and assertion paths that end the
run, seen from their exit status."""
import calendar
import os
import random
import time
import unittest

import target

DRIVER = target.test_program("libc_driver")


def run(*args, input=b""):
    return target.run(DRIVER, *args, input=input)


def expected_line(t):
    """The nine fields of C's struct tm for t, then "|" and ctime's line."""
    g = time.gmtime(t)
    fields = (g.tm_sec, g.tm_min, g.tm_hour, g.tm_mday, g.tm_mon - 1, g.tm_year - 1900,
              (g.tm_wday + 1) % 7, g.tm_yday - 1, 0)
    return " ".join(map(str, fields)) + " |" + time.asctime(g) + "\n"


class Calendar(unittest.TestCase):
    def test_against_python(self):
        seed = int(os.environ.get("TOSK_SEED", random.randrange(1 << 32)))
        print(f"calendar seed {seed} (set TOSK_SEED to repeat)")
        rng = random.Random(seed)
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
