"""Long work says how far it is: make check's runner (tests/run.py) names the
suites still running when none has ended for a while, and the fuzzing driver
(tests/fuzz/fuzz.py) reads libFuzzer's status lines into its progress lines."""
import contextlib
import io
import os
import re
import runpy
import sys
import tempfile
import threading
import types
import unittest

import target


def load(name, *path):
    """The program at path, run as a module named `name` (its main not called)."""
    return types.SimpleNamespace(**runpy.run_path(os.path.join(target.ROOT, *path), run_name=name))


runner = load("check_runner", "tests", "run.py")
fuzz = load("fuzz_driver", "tests", "fuzz", "fuzz.py")
STILL = re.compile(r"still running: (.*?)(?:; (\d+) waiting)?$")


class Output(io.StringIO):
    """Standard output that lets the slow fake suites end once the runner
    has said they are still running."""

    def __init__(self, release):
        super().__init__()
        self.release = release

    def write(self, text):
        if text.startswith("still running"):
            self.release.set()
        return super().write(text)


def run_fakes(suites, jobs):
    """Runs fake suites, (name, slow, failed), through the runner; returns
    its lines and totals. A slow suite ends only after a status line (or
    after 10 s, which fails the test's expectations)."""
    release = threading.Event()

    def fake(suite):
        name, slow, failed = suite
        if slow:
            release.wait(10)
        return name, 3, failed, "what the suite printed\n", 1 if failed else 0

    out = Output(release)
    with contextlib.redirect_stdout(out):
        totals = runner.check(suites, fake, jobs, quiet=0.2)
    return out.getvalue().splitlines(), totals


@unittest.skipUnless(target.ARCH == "i386", "the drivers are the same for both targets: once")
class CheckRunner(unittest.TestCase):
    def test_names_the_suites_still_running(self):
        lines, totals = run_fakes([("quick", False, 0), ("slow-a", True, 0), ("slow-b", True, 1)], jobs=3)
        self.assertEqual(totals, (9, 1))
        results = {line.split()[0]: i for i, line in enumerate(lines) if not line.startswith(("still", " "))}
        self.assertEqual(set(results), {"quick", "slow-a", "slow-b"})
        self.assertRegex(lines[results["slow-b"]], r"3 passed, 1 failed  FAILED \(exit 1\)$")
        self.assertEqual(lines[results["slow-b"] + 1], "    what the suite printed")
        self.assertRegex(lines[results["quick"]], r"^quick +3 passed, 0 failed  ok$")
        status = [i for i, line in enumerate(lines) if line.startswith("still running")]
        self.assertTrue(status, lines)
        for i in status:
            named = [entry.split(" (")[0] for entry in STILL.match(lines[i]).group(1).split(", ")]
            # A line names exactly the suites that have not ended, with their time.
            self.assertEqual(named, [n for n in ("quick", "slow-a", "slow-b") if results[n] > i], lines)
            self.assertRegex(lines[i], r"^still running: (\S+ \(\d+ s\)(, |$))+")
        self.assertTrue(any(i < min(results["slow-a"], results["slow-b"]) for i in status))

    def test_counts_the_suites_waiting(self):
        lines, totals = run_fakes([("slow", True, 0), ("queued", False, 0)], jobs=1)
        self.assertEqual(totals, (6, 0))
        self.assertRegex(lines[0], r"^still running: slow \(\d+ s\); 1 waiting$")
        self.assertEqual([line.split()[0] for line in lines if not line.startswith("still")], ["slow", "queued"])


@unittest.skipUnless(target.ARCH == "i386", "the drivers are the same for both targets: once")
class SuiteOutput(unittest.TestCase):
    def test_long_output_is_cut_and_still_counted(self):
        # 20 MB of failure lines, one line of 3 MB without an end, then the counts.
        script = ("import sys\nw = sys.stdout.write\n"
                  "for i in range(400000): w(f'failure {i:07} of a loop that never ends\\n')\n"
                  "w('x' * 3000000)\nw('\\n7 passed, 2 failed\\n')\nsys.exit(1)\n")
        with tempfile.TemporaryDirectory() as d:
            name, passed, failed, out, code = runner.summarise("loop", [sys.executable, "-c", script], {}, d)
        self.assertEqual((passed, failed, code), (7, 2, 1))
        self.assertLess(len(out), 3 * runner.KEEP)
        self.assertTrue(out.startswith("failure 0000000 of"), out[:100])
        self.assertTrue(out.endswith("7 passed, 2 failed\n"), out[-100:])
        self.assertRegex(out, r"\[\.\.\. \d+ bytes left out \.\.\.\]")

    def test_short_output_is_whole(self):
        with tempfile.TemporaryDirectory() as d:
            result = runner.summarise("short", [sys.executable, "-c", "print('a'); print('1 passed, 0 failed')"], {}, d)
        self.assertEqual(result, ("short", 1, 0, "a\n1 passed, 0 failed\n", 0))


@unittest.skipUnless(target.ARCH == "i386", "the drivers are the same for both targets: once")
class FuzzProgress(unittest.TestCase):
    def test_status_lines(self):
        cases = [
            # A fuzzing process's events, and fork mode's main process, which adds up its jobs.
            ("#2\tINITED cov: 210 ft: 437 corp: 67/130Kb exec/s: 0 rss: 41Mb", (2, 210, 437, 67)),
            ("#8192\tpulse  cov: 211 ft: 442 corp: 72/140Kb lim: 4096 exec/s: 4096 rss: 43Mb",
             (8192, 211, 442, 72)),
            ("#1480740: cov: 101 ft: 119 corp: 14 exec/s 29693 oom/timeout/crash: 0/0/0 time: 31s job: 9 "
             "dft_time: 0", (1480740, 101, 119, 14)),
            ("INFO: Seed: 1234", None),
            ("  NEW_FUNC[1/2]: 0x55 in tools::readAout(...) tools/aoutfile.cpp:133", None),
            ("#5 cov: x ft: 1 corp: 1", None),
        ]
        for line, figures in cases:
            with self.subTest(line=line):
                p = fuzz.Progress("loader", 600)
                p.feed(line + "\n")
                self.assertEqual(p.latest and p.latest[1], figures)

    def test_line(self):
        with tempfile.TemporaryDirectory() as crashes:
            open(os.path.join(crashes, "crash-old"), "w").close()
            p = fuzz.Progress("loader", 600)
            self.assertIsNone(p.line())
            p.begin(crashes)
            self.assertRegex(p.line(), r"^loader: 0 s of 600: no figures yet$")
            p.feed("#1000: cov: 5 ft: 6 corp: 7 exec/s 100 oom/timeout/crash: 0/0/1 time: 1s job: 1\n")
            for name in ("crash-new", "timeout-new", "corpus-file"):
                open(os.path.join(crashes, name), "w").close()
            self.assertRegex(p.line(), r"^loader: 0 s of 600: 1000 executions, 1000/s, cov 5, ft 6, corpus 7, "
                                       r"findings 2$")
            p.end()
            self.assertIsNone(p.line())


if __name__ == "__main__":
    unittest.main()
