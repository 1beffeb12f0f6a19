#!/usr/bin/env python3
"""Runs the fuzz targets for a given time and prints executions, coverage and crashes.

usage: tests/fuzz/fuzz.py [--time SECONDS] [--jobs N] [--smoke] [TARGET ...]

Targets (built by `make fuzz-build` into build/fuzz/):
  loader    exeload::loadFile with the run-time library under it (tests/fuzz/loader_fuzz.cpp)
  elf2aout  the converter and the a.out reader of tools/ (tests/fuzz/elf2aout_fuzz.cpp)

Each target starts from its seeds (the images and ELF files that tosk-cc
makes for both targets, and the loader's test fixtures) and from the corpus
that earlier runs left in build/fuzz/corpus/TARGET/. Inputs that crash it
go to build/fuzz/crashes/TARGET/; the reproducers of earlier findings in
tests/fuzz/regress/TARGET/ are replayed first. Afterwards the corpus is
measured: the edges it covers of all the instrumented code (for the loader
that includes the streams, printf and the memory manager), and, with the
-cov builds of `make fuzz-cov`, the lines and branches of the target's own
sources (llvm-cov).

--jobs N runs N fuzzing processes that go on after a finding (libFuzzer's
fork mode). While the targets fuzz, a line per target every --report-every
seconds (30) gives the executions, the rate, the coverage and the findings
so far. --smoke is the short run of `make check`: replay, then a few seconds
of fuzzing from the seeds alone; it ends with "N passed, N failed".
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.join(ROOT, "build", "fuzz")
ARCHES = ("arm", "i386")

# Per target: libFuzzer options and the source files whose coverage is reported.
TARGETS = {
    "loader": {
        "options": ["-max_len=65536", "-timeout=10", "-rss_limit_mb=2048"],
        "sources": ["loader/exeload.cpp"],
    },
    # An unbounded allocation is a finding: the converter's output is at most
    # the 5,000,000-byte program area, and one input at most -max_len bytes.
    "elf2aout": {
        "options": ["-max_len=65536", "-timeout=10", "-malloc_limit_mb=64", "-rss_limit_mb=2048"],
        "sources": ["tools/elf2aout.cpp", "tools/aoutfile.cpp"],
    },
}
ARTIFACT = re.compile(r"^(crash|oom|timeout|leak|slow-unit)-")
# libFuzzer's status lines: "#N<tab>NEW cov: C ft: F corp: K/SIZE ..." from a
# fuzzing process, "#N: cov: C ft: F corp: K ..." from the main process of
# fork mode, which adds up the executions, coverage and corpus of every job.
STATUS = re.compile(r"#(\d+):?\s.*?\bcov: (\d+) ft: (\d+) corp: (\d+)")
REPORT_EVERY = 30


def built_files(pattern_dirs, suffix):
    for d in pattern_dirs:
        if os.path.isdir(d):
            for name in sorted(os.listdir(d)):
                if name.endswith(suffix):
                    yield os.path.join(d, name)


def guest_images():
    """The samples and test guests that the build made for both targets."""
    for arch in ARCHES:
        dirs = [os.path.join(ROOT, "build", arch, d) for d in ("samples", "guests")]
        for path in built_files(dirs, ".exe"):
            yield f"{arch}-{os.path.basename(path)}", open(path, "rb").read()


def loader_seeds():
    yield from guest_images()
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    from aout import image, reloc, words
    from test_loader import failures
    for name, contents, _ in failures():
        yield "fixture-" + re.sub(r"\W+", "-", name), contents
    yield "fixture-relocated", image(text=words(0x11111111, 8, 0x33333333, 4), data=words(0, 12, 5),
                                     bss=12, entry=8, text_relocs=reloc(4) + reloc(12, 0x05) + reloc(12),
                                     data_relocs=reloc(0) + reloc(4) + reloc(8, 0x0C) + reloc(8, 0x00))


def own_entry(source):
    """-nostartfiles for a guest that has its own _start and no main, as the build does."""
    with open(source) as f:
        text = f.read()
    own = re.search(r"^int\s+_start\s*\(", text, re.M) and not re.search(r"^int\s+main\s*\(", text, re.M)
    return ["-nostartfiles"] if own else []


def elf2aout_seeds():
    """Guests linked by tosk-cc (before conversion) for both targets, and their images."""
    sources = [os.path.join(ROOT, "samples", n) for n in sorted(os.listdir(os.path.join(ROOT, "samples")))
               if n.endswith(".c")]
    sources += list(built_files([os.path.join(ROOT, "tests", "guests")], ".c"))
    with tempfile.TemporaryDirectory() as tmp:
        for arch in ARCHES:
            for src in sources:
                for opt in ("-O2", "-O0 -g"):
                    out = os.path.join(tmp, "guest.elf")
                    cmd = [os.path.join(ROOT, "sdk", "tosk-cc"), "--arch", arch, "--elf", *opt.split(),
                           *own_entry(src), "-o", out, src]
                    if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
                        sys.exit(f"fuzz: tosk-cc failed on {src}")
                    stem = os.path.splitext(os.path.basename(src))[0]
                    yield f"{arch}-{stem}{opt.split()[0]}.elf", open(out, "rb").read()
    yield from guest_images()


SEEDS = {"loader": loader_seeds, "elf2aout": elf2aout_seeds}


def make_seeds(name, d):
    """The directory `d` filled afresh with the target's seeds from the current build."""
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for file, contents in SEEDS[name]():
        with open(os.path.join(d, file), "wb") as f:
            f.write(contents)
    return d


def program(name):
    path = os.path.join(BUILD, name)
    if not os.access(path, os.X_OK):
        sys.exit(f"fuzz: {path} is not built: run `make fuzz-build`")
    return path


def libfuzzer(name, args, cwd, on_line=None):
    """Runs a target; returns its exit status and output, and hands each
    line of the output to on_line as it comes."""
    lines = []
    with subprocess.Popen([program(name)] + TARGETS[name]["options"] + args, cwd=cwd,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as p:
        for raw in p.stdout:
            lines.append(raw.decode(errors="replace"))
            if on_line:
                on_line(lines[-1])
    return p.returncode, "".join(lines)


class Progress:
    """One target's campaign as it fuzzes: the figures of libFuzzer's latest
    status line and the findings in its crashes directory."""

    def __init__(self, name, seconds):
        self.name, self.seconds = name, seconds
        self.started = None  # while fuzzing, when it began
        # When the latest status line came, and its executions, coverage,
        # features and corpus size: one value, for the reporting thread.
        self.latest = None

    def begin(self, crashes):
        self.crashes, self.before = crashes, set(os.listdir(crashes))
        self.started = time.monotonic()

    def end(self):
        self.started = None

    def feed(self, line):
        m = STATUS.match(line)
        if m:
            self.latest = time.monotonic(), tuple(map(int, m.groups()))

    def findings(self):
        return sorted(f for f in set(os.listdir(self.crashes)) - self.before if ARTIFACT.match(f))

    def line(self):
        """The progress so far, or None when the target is not fuzzing."""
        started, latest = self.started, self.latest
        if started is None:
            return None
        head = f"{self.name}: {time.monotonic() - started:.0f} s of {self.seconds}: "
        if latest is None:
            return head + "no figures yet"
        seen, (runs, cov, ft, corpus) = latest
        rate = runs / max(seen - started, 1)
        return (head + f"{runs} executions, {rate:.0f}/s, cov {cov}, ft {ft}, corpus {corpus}, "
                f"findings {len(self.findings())}")


def report(progresses, every, stop):
    """Prints a line for each fuzzing target every `every` seconds until `stop` is set."""
    while not stop.wait(every):
        for line in filter(None, (p.line() for p in progresses)):
            print(line, flush=True)


def replay(name, inputs):
    """Runs every input once; returns (count, failure output or None)."""
    files = [os.path.join(d, f) for d in inputs if os.path.isdir(d) for f in sorted(os.listdir(d))]
    if not files:
        return 0, None
    with tempfile.TemporaryDirectory() as tmp:
        code, out = libfuzzer(name, files, tmp)
    return len(files), (out if code != 0 else None)


def executions(out):
    """The executions that libFuzzer's output counts, in either mode."""
    runs = 0
    for line in out.splitlines():
        m = re.match(r"#(\d+):?\s", line) or re.match(r"stat::number_of_executed_units: (\d+)", line)
        if m:
            runs = max(runs, int(m.group(1)))
    return runs


def corpus_coverage(name, inputs):
    """Edges that running `inputs` once covers, and the instrumented edges
    (the code under test and the run-time library or tools around it)."""
    with tempfile.TemporaryDirectory() as tmp:
        _, out = libfuzzer(name, ["-runs=0"] + [d for d in inputs if os.path.isdir(d)], tmp)
    total = re.search(r"\((\d+) inline 8-bit counters\)", out)
    cov = re.findall(r"INITED cov: (\d+)", out)
    return int(cov[-1]) if cov else 0, int(total.group(1)) if total else 0


def source_coverage(name, inputs):
    """Line and branch coverage of the target's own sources over `inputs`,
    measured with the -cov build and llvm-cov: {source: (lines, of, branches, of)}."""
    cov = os.path.join(BUILD, name + "-cov")
    if not os.access(cov, os.X_OK):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        raw, data = os.path.join(tmp, "run.profraw"), os.path.join(tmp, "run.profdata")
        inputs = [d for d in inputs if os.path.isdir(d)]
        subprocess.run([cov, "-runs=0", *TARGETS[name]["options"], *inputs], cwd=tmp,
                       env={**os.environ, "LLVM_PROFILE_FILE": raw},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["llvm-profdata", "merge", "-o", data, raw], check=True)
        sources = [os.path.join(ROOT, s) for s in TARGETS[name]["sources"]]
        report = subprocess.run(["llvm-cov", "export", "-summary-only", cov, "-instr-profile=" + data,
                                 *sources], stdout=subprocess.PIPE, text=True, check=True).stdout
    result = {}
    for f in json.loads(report)["data"][0]["files"]:
        source = next((s for s in TARGETS[name]["sources"] if f["filename"].endswith("/" + s)), None)
        summary = f["summary"]
        if source:
            result[source] = (summary["lines"]["covered"], summary["lines"]["count"],
                              summary["branches"]["covered"], summary["branches"]["count"])
    return result


def fuzz(name, seconds, jobs, corpus, crashes, seeds, progress):
    """One campaign; returns its output and the new artifacts."""
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(crashes, exist_ok=True)
    args = [f"-max_total_time={seconds}", "-print_final_stats=1",
            "-artifact_prefix=" + crashes + os.sep, corpus, seeds]
    if jobs > 1:
        args = [f"-fork={jobs}", "-ignore_crashes=1", "-ignore_ooms=1", "-ignore_timeouts=1"] + args
    progress.begin(crashes)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            _, out = libfuzzer(name, args, tmp, progress.feed)
    finally:
        progress.end()
    return out, progress.findings()


def campaign(name, seconds, jobs, smoke, progress):
    """Replays, then fuzzes; returns the lines to print and whether each of the two passed."""
    # The smoke run keeps everything in a scratch directory of its own.
    scratch = tempfile.mkdtemp(prefix="tosk-fuzz-") if smoke else None
    try:
        seeds = make_seeds(name, os.path.join(scratch or os.path.join(BUILD, "seeds"), name))
        regress = os.path.join(HERE, "regress", name)
        lines = []
        count, bad = replay(name, [regress, seeds])
        lines.append(f"{name}: replayed {count} seeds and reproducers: "
                     + ("ok" if bad is None else "FAILED"))
        if bad is not None:
            lines.append(bad.rstrip()[-6000:])
            return lines, [False, False]
        corpus = os.path.join(scratch, "corpus") if smoke else os.path.join(BUILD, "corpus", name)
        crashes = os.path.join(scratch, "crashes") if smoke else os.path.join(BUILD, "crashes", name)
        out, found = fuzz(name, seconds, jobs, corpus, crashes, seeds, progress)
        runs = executions(out)
        cov, total = corpus_coverage(name, [corpus, seeds, regress])
        lines.append(f"{name}: {seconds} s x {jobs}, {runs} executions, {len(found)} crashes; "
                     f"the corpus covers {cov} of {total} edges")
        for f in found:
            lines.append(f"  {name}: finding {os.path.join(crashes, f)}")
        if runs == 0 or (found and smoke):
            lines.append(out.rstrip()[-6000:])
        ok = runs > 0 and not found
        if not smoke:
            measured = source_coverage(name, [corpus, seeds, regress])
            if measured is None:
                lines.append(f"{name}: no line coverage: `make fuzz-cov` builds {name}-cov")
            for src, (hit, all_, bhit, ball) in (measured or {}).items():
                lines.append(f"{name}: {src}: lines {hit} of {all_}, branches {bhit} of {ball}, "
                             f"over {len(os.listdir(corpus))} corpus inputs and the seeds")
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    return lines, [True, ok]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("targets", nargs="*", metavar="TARGET", help="loader, elf2aout (default both)")
    ap.add_argument("--time", type=int, default=60, help="seconds of fuzzing per target")
    ap.add_argument("--jobs", type=int, default=1, help="fuzzing processes per target")
    ap.add_argument("--report-every", type=float, default=REPORT_EVERY, metavar="SECONDS",
                    help="seconds between the progress lines while fuzzing")
    ap.add_argument("--smoke", action="store_true", help="the short run of make check")
    args = ap.parse_args()
    names = args.targets or list(TARGETS)
    for n in names:
        if n not in TARGETS:
            ap.error(f"unknown target {n}: choose from {', '.join(TARGETS)}")
    seconds = 4 if args.smoke else args.time
    progresses = [Progress(n, seconds) for n in names]
    stop = threading.Event()
    reporter = threading.Thread(target=report, args=(progresses, args.report_every, stop))
    reporter.start()
    try:
        with concurrent.futures.ThreadPoolExecutor(len(names)) as pool:
            results = list(pool.map(lambda p: campaign(p.name, seconds, args.jobs, args.smoke, p),
                                    progresses))
    finally:
        stop.set()
        reporter.join()
    passed = failed = 0
    for lines, checks in results:
        print("\n".join(lines), flush=True)
        passed += checks.count(True)
        failed += checks.count(False)
    if args.smoke:
        print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
