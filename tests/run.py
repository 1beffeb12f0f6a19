#!/usr/bin/env python3
"""Runs every test suite of both targets and prints one total.

Each suite is a program whose last line of output is "N passed, N failed":
the run-time white-box tests (one program each, per target), the converter's
GoogleTest binary, and the end-to-end Python tests (once per target).
Suites run side by side; each one's line appears as it ends, and after ten
seconds without one a line names the suites still running and for how long.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "sdk"))
import targets  # noqa: E402

SUMMARY = re.compile(r"^(?:\w+: )?(\d+) passed, (\d+) failed")
TIMEOUT = 900
KEEP = 1 << 16  # bytes of a suite's output kept from its start, and from its end
# Seconds without a finished suite after which the runner says what still runs.
QUIET = 10


def suites(only):
    for arch in targets.TARGETS:
        tests = os.path.join(ROOT, "build", arch, "tests")
        if os.path.isdir(tests):
            for name in sorted(n for n in os.listdir(tests) if n.startswith("test_")):
                yield f"{arch}/{name}", targets.emulator(arch) + [os.path.join(tests, name)], {}
    if only == "runtime":
        return
    gtest = os.path.join(ROOT, "build", "native", "tools_test")
    if os.path.exists(gtest):
        yield "native/tools_test", [gtest, "--gtest_brief=1"], {}
    e2e = os.path.join(ROOT, "tests", "e2e", "runner.py")
    if os.path.exists(e2e):
        for arch in targets.TARGETS:
            yield f"{arch}/e2e", [sys.executable, e2e], {"TOSK_ARCH": arch}


def run(suite):
    name, cmd, env = suite
    with tempfile.TemporaryDirectory(prefix="tosk-test-") as scratch:
        return summarise(name, cmd, env, scratch)


class Output:
    """A suite's output as it streams past: every line counted, and only its
    first and last KEEP bytes kept, so a suite that loops printing costs the
    runner no memory."""

    def __init__(self):
        self.head = bytearray()
        self.tail = bytearray()
        self.total = 0
        self.partial = b""
        self.passed = self.failed = 0
        self.summary = None

    def feed(self, chunk):
        room = KEEP - len(self.head)
        self.head += chunk[:room]
        self.tail += chunk[room:] if room > 0 else chunk
        del self.tail[:-KEEP]
        self.total += len(chunk)
        lines = (self.partial + chunk).split(b"\n")
        self.partial = lines.pop()[-KEEP:]  # a line without end keeps its last part
        for line in lines:
            self.see(line)

    def see(self, raw):
        line = raw.decode(errors="replace").strip()
        g = re.match(r"^\[  PASSED  \] (\d+) test", line)
        if g:
            self.passed = int(g.group(1))
        g = re.match(r"^\[  FAILED  \] (\d+) test", line)
        if g:
            self.failed = int(g.group(1))
        self.summary = SUMMARY.match(line) or self.summary

    def text(self):
        left_out = self.total - len(self.head) - len(self.tail)
        middle = f"\n[... {left_out} bytes left out ...]\n".encode() if left_out else b""
        return (bytes(self.head) + middle + bytes(self.tail)).decode(errors="replace")


def summarise(name, cmd, env, cwd):
    """Runs one suite in its own scratch directory and reads its counts."""
    output = Output()
    p = subprocess.Popen(cmd, cwd=cwd, env={**os.environ, **env}, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    timer = threading.Timer(TIMEOUT, p.kill)
    timer.start()
    for chunk in iter(lambda: p.stdout.read1(1 << 16), b""):
        output.feed(chunk)
    code = p.wait()
    timed_out = not timer.is_alive()
    timer.cancel()
    if output.partial:
        output.see(output.partial)
    out = output.text() + ("\ntimed out" if timed_out else "")
    passed, failed, m = output.passed, output.failed, output.summary
    if m:
        passed, failed = int(m.group(1)), int(m.group(2))
    if code != 0 and failed == 0:
        failed = 1  # crashed, timed out, or failed without saying so
    if not (m or passed or failed):
        failed = 1
    return name, passed, failed, out, code


def seconds(t):
    return f"{t:.0f} s"


def check(suites, runner, jobs, quiet=QUIET, verbose=False):
    """Runs the suites on `jobs` threads, prints a line for each as it ends
    and, after `quiet` seconds without one, a line naming those still
    running; returns the totals, passed and failed."""
    order = [s[0] for s in suites]
    started = {}

    def timed(suite):
        started[suite[0]] = time.monotonic()
        return runner(suite)

    total_passed = total_failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        pending = {pool.submit(timed, s): s[0] for s in suites}
        while pending:
            done, _ = concurrent.futures.wait(pending, timeout=quiet,
                                              return_when=concurrent.futures.FIRST_COMPLETED)
            if not done:
                now = time.monotonic()
                running = [n for n in order if n in started and n in pending.values()]
                waiting = len(pending) - len(running)
                print("still running: " + ", ".join(f"{n} ({seconds(now - started[n])})" for n in running)
                      + (f"; {waiting} waiting" if waiting else ""), flush=True)
                continue
            for future in sorted(done, key=lambda f: order.index(pending[f])):
                del pending[future]
                name, passed, failed, out, code = future.result()
                total_passed += passed
                total_failed += failed
                status = "ok" if failed == 0 else f"FAILED (exit {code})"
                print(f"{name:32} {passed:5} passed, {failed} failed  {status}", flush=True)
                if failed or verbose:
                    print("    " + out.rstrip().replace("\n", "\n    "), flush=True)
    return total_passed, total_failed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", choices=["runtime"], help="run only the run-time tests")
    ap.add_argument("-v", "--verbose", action="store_true", help="print every suite's output")
    args = ap.parse_args()

    jobs = max(2, os.cpu_count() or 2)
    total_passed, total_failed = check(list(suites(args.only)), run, jobs, verbose=args.verbose)
    print(f"{total_passed} passed, {total_failed} failed")
    return 1 if total_failed or total_passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
