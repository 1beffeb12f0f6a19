"""Long work says how far it is: make check's runner (tests/run.py) names the
suites still running when none has ended for a while."""
import contextlib
import importlib.util
import io
import os
import re
import threading
import unittest

import target


def load(name, *path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(target.ROOT, *path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


runner = load("check_runner", "tests", "run.py")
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


if __name__ == "__main__":
    unittest.main()
