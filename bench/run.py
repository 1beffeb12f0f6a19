#!/usr/bin/env python3
"""tosk against the platform's C library, side by side, as ratios.

Builds each benchmark twice from the same C source: as a tosk guest with
sdk/tosk-cc, and as a static program against glibc with the target's cross
compiler. Then runs every comparison several times, natively on i386 and on
ARM under qemu-arm (both sides emulated), taking turns between the two sides,
both pinned to one processor. Before each row it says which row runs and
about how long is left; at the end it prints the table of the medians and
their ratio (tosk / reference; lower is better) with the goal beside each,
marking every row that misses it, and writes the same table as Markdown and
as a bar chart into build/bench/ (see bench/report.py). It prints figures; it
never fails because a goal is missed.

usage: bench/run.py [--runs N] [--arch arm|i386 ...] [--only ROW ...] [--cpu N|any] [--list]
(run `make build` first; `make bench` does both)
"""
import argparse
import itertools
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import report

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "sdk"))
import targets  # noqa: E402

BENCH = os.path.join(ROOT, "bench")
# The targets that the rows have counts for, in the order the table shows them.
ARCHES = ("i386", "arm")
# -fno-builtin on the reference side too, so that both sides make the calls
# written in the source (GCC would otherwise turn printf("...\n") into puts
# and may expand memset or strlen inline).
CFLAGS = ["-O2", "-fno-builtin"]
# Each benchmark program, built from bench/guests/NAME.c as a guest (NAME.exe)
# and against glibc (NAME.ref).
GUESTS = ["hello", "printf", "copy", "lines", "stringloops", "malloc", "calls", "mathloops", "nbody", "wordfreq"]
# Reference programs only.
REFS = [("cat", "cat.c"), ("slurp", "slurp.c")]
MiB = 1 << 20


class Row:
    """One comparison: what tosk runs, what the reference runs, and the goal.
    `tosk` and `ref` are argument lists with {dir} for the input directory and
    {exe}/{ref} for the built programs and {count} for counts[arch]; `batch`
    runs make one sample; `inputs` names the files of make_inputs that the row
    reads."""

    def __init__(self, key, work, reference, goal, tosk, ref, batch=1, scratch=None, inputs=(),
                 counts=None):
        self.key, self.work, self.reference, self.goal = key, work, reference, goal
        self.tosk, self.ref, self.batch, self.scratch = tosk, ref, batch, scratch
        self.inputs, self.counts = inputs, counts or {}


def string_row(name, repeats, what=None):
    what = what or f"`{name}` on 1 MiB buffers"
    return Row(name, f"{what}, {repeats} times, in a guest", "the same source against glibc", 1.25,
               ["{exe:stringloops}", f"{name},{repeats}"], ["{ref:stringloops}", f"{name},{repeats}"])


# The small calls of bench/guests/calls.c: (row, count on i386, count on
# ARM, file, what one sample does). The row is the call's name, with a
# suffix where another row has the name already. The count is calls, or
# passes over short.txt for the reading calls, and smaller on ARM where
# glibc's call is slow under qemu, so that each sample takes seconds there,
# not tens of them. The writing calls write to /dev/null through a stream
# opened with "w", fully buffered on both sides.
CALLS = [
    ("strcmp", 40_000_000, 40_000_000, None, "`strcmp` of two of 8 keys of 10 to 19 bytes "
     "that share their first 6 to 17"),
    ("strncmp", 30_000_000, 30_000_000, None, "`strncmp` of the same keys, bounded at 18"),
    ("strchr", 50_000_000, 10_000_000, None, "`strchr` in the same keys, found at 6 to 16 or "
     "not at all"),
    ("strrchr", 40_000_000, 10_000_000, None, "`strrchr` in the same keys"),
    ("strcpy", 40_000_000, 10_000_000, None, "`strcpy` of the same keys"),
    ("memcpy16", 15_000_000, 15_000_000, None, "`memcpy` of 16 bytes between offsets that move"),
    ("sprintf", 4_000_000, 4_000_000, None, "`sprintf` of one integer with `%ld`"),
    ("strtod", 4_000_000, 2_000_000, None, "`strtod` of 8 short numbers in turn (\"7\", \"3.25\", "
     "\"123456.789\", \"1e10\", ...)"),
    ("fgetc", 20, 10, "read", "`fgetc` through a 4 MiB text file of short lines (0 to 43 bytes)"),
    ("ungetc", 5, 5, "read", "`fgetc`, `ungetc` and `fgetc` again for every byte of the same file"),
    ("fgets-short", 15, 15, "read", "`fgets` of every line of the same file"),
    ("fputc", 60_000_000, 30_000_000, "write", "`fputc` of single bytes, a newline every 32"),
    ("fputs", 10_000_000, 10_000_000, "write", "`fputs` of the keys' last 7 to 19 bytes"),
]


def call_row(key, count, arm_count, file, what):
    """A row of the calls guest. tosk passes a guest one parameter, which the
    guest's start-up splits at blanks; the reference takes the words apart."""
    args = [key.split("-")[0], "{count}"] + {None: [], "read": ["{dir}/short.txt"],
                                             "write": ["/dev/null"]}[file]
    unit = "passes" if file == "read" else "calls"
    times = f"{count:,} {unit}" + (f" ({arm_count:,} on ARM)" if arm_count != count else "")
    return Row(key, f"{what}, {times}, in a guest", "the same source against glibc", 1.0,
               ["{exe:calls}", " ".join(args)], ["{ref:calls}", *args],
               inputs=("short.txt",) if file == "read" else (), counts={"i386": count, "arm": arm_count})


# The <math.h> calls of bench/guests/mathloops.c: (function, count on i386,
# count on ARM, the range of each argument). Each call takes the next of
# 1,024 arguments spread at random over the range (pairs of them for the
# functions of two), as a program's own values would be. The counts give
# glibc's side a few hundred milliseconds, on ARM under qemu too.
MATH = [
    ("sin", 7_000_000, 2_000_000, (-10, 10)),
    ("cos", 7_000_000, 2_000_000, (-10, 10)),
    ("tan", 6_000_000, 2_000_000, (-10, 10)),
    ("exp", 7_000_000, 4_000_000, (-20, 20)),
    ("log", 7_000_000, 4_000_000, (0.001, 1000)),
    ("pow", 4_000_000, 2_000_000, (0.01, 100), (-4, 4)),
    ("atan2", 5_000_000, 1_000_000, (-100, 100), (-100, 100)),
    ("hypot", 15_000_000, 2_000_000, (-1000, 1000), (-1000, 1000)),
    ("cbrt", 7_000_000, 2_000_000, (-1e6, 1e6)),
    ("fmod", 15_000_000, 3_000_000, (-1000, 1000), (0.5, 10)),
    ("sqrt", 20_000_000, 8_000_000, (0, 1e6)),
    ("floor", 5_000_000, 10_000_000, (-1e6, 1e6)),
    ("sinf", 40_000_000, 4_000_000, (-10, 10)),
    ("expf", 25_000_000, 4_000_000, (-20, 20)),
    ("logf", 40_000_000, 5_000_000, (0.001, 1000)),
]


def math_row(name, count, arm_count, *ranges):
    """A row of the math guest, whose words tosk passes as one parameter."""
    number = lambda x: f"{x:g}".replace("e+0", "e")  # noqa: E731
    args = [name, "{count}"] + [number(bound) for r in ranges for bound in r]
    spread = " and ".join(f"[{number(lo)}, {number(hi)}]" for lo, hi in ranges)
    which = "pairs of arguments" if len(ranges) == 2 else "arguments"
    return Row(name, f"`{name}` of 1,024 {which} spread over {spread} in turn, {count:,} calls "
               f"({arm_count:,} on ARM), in a guest", "the same source against glibc", 1.0,
               ["{exe:mathloops}", " ".join(args)], ["{ref:mathloops}", *args], counts={"i386": count, "arm": arm_count})


ROWS = [
    Row("hello", "`tosk -shell -quiet hello.exe`, whole process, stdin from /dev/null",
        "exec of a static glibc program printing the same line", 1.0,
        ["{exe:hello}"], ["{ref:hello}"], batch=20),
    Row("printf", "1,000,000 formatted lines (integers, strings, doubles) with `printf` to "
        "standard output, which is /dev/null (line-buffered in tosk, as standard output "
        "always is there; fully buffered in glibc when not a terminal)",
        "the same source against glibc", 1.0, ["{exe:printf}"], ["{ref:printf}"]),
    Row("fprintf", "the same 1,000,000 lines with `fprintf` to a stream opened on /dev/null "
        "(fully buffered on both sides)", "the same source against glibc", 1.0,
        ["{exe:printf}", "/dev/null"], ["{ref:printf}", "/dev/null"]),
    Row("copy", "copying a 256 MiB file with `fread`/`fwrite` in 64 KiB blocks (a static "
        "buffer)", "the same source against glibc", 1.05,
        ["{exe:copy}", "{dir}/big.dat"], ["{ref:copy}", "{dir}/big.dat"],
        batch=3, scratch="big.dat.copy", inputs=("big.dat",)),
    Row("fgets", "reading a 64 MiB text file (1.4 million lines) with `fgets` from a stream "
        "opened in text mode", "the same source against glibc", 1.0,
        ["{exe:lines}", "{dir}/lines.txt"], ["{ref:lines}", "{dir}/lines.txt"],
        inputs=("lines.txt",)),
    Row("load", "`tosk -shell -quiet image.exe`: loading and relocating an 8.5 MB a.out file "
        "(4.5 MB of text and data, 500,000 relocations) whose entry returns at once",
        "`cat` of the same file to /dev/null (a static glibc cat: read and write in 128 KiB "
        "blocks)", 2.0, ["{dir}/image-{arch}.exe"], ["{ref:cat}", "{dir}/image-{arch}.exe"],
        batch=5, inputs=("image",)),
    Row("load-fresh", "the same load", "a static glibc program reading the same file into "
        "memory it has not touched before, as a loader must", 1.1,
        ["{dir}/image-{arch}.exe"], ["{ref:slurp}", "{dir}/image-{arch}.exe"], batch=5,
        inputs=("image",)),
    string_row("memcpy", 2000),
    string_row("memmove", 2000, "`memmove` of 1 MiB less 64 bytes within one buffer, by 57 to 64 "
               "bytes up and down in turn"),
    string_row("memset", 2000),
    string_row("strlen", 2000),
    string_row("memchr", 2000),
    Row("malloc", "1,000,000 `malloc`/`free` pairs of mixed small sizes (8 to 520 bytes, 256 "
        "live) in a guest", "the same source against glibc", 1.25,
        ["{exe:malloc}"], ["{ref:malloc}"]),
    *(call_row(*c) for c in CALLS),
    *(math_row(*m) for m in MATH),
    Row("nbody", "bench/guests/nbody.c, an n-body simulation of our own: 32 bodies under softened "
        "gravity and a screened repulsion in a turning tidal field with a drag, sqrt and exp for "
        "every pair, sin, cos, sqrt, pow and log for every body, each step; 10,000 steps (3,000 on "
        "ARM)", "the same source against glibc", 1.0, ["{exe:nbody}", "{count}"],
        ["{ref:nbody}", "{count}"], counts={"i386": 10_000, "arm": 3_000}),
    Row("wordfreq", "bench/guests/wordfreq.c, a word-frequency counter of our own (`fgetc`, a "
        "search tree ordered by `strcmp`, two `malloc`s per new word, `qsort`), on 16 MiB of "
        "text with 30,000 distinct words in a Zipf distribution", "the same source against glibc",
        1.0, ["{exe:wordfreq}", "{dir}/words.txt"], ["{ref:wordfreq}", "{dir}/words.txt"],
        inputs=("words.txt",)),
]
assert len({r.key for r in ROWS}) == len(ROWS), "--only names each row by its key"


def cross_compiler(arch):
    return targets.TARGETS[arch]["GNU_TYPE"] + "-gcc"


def build(arch, out):
    """Builds every guest and reference into `out`; returns paths by name."""
    os.makedirs(out, exist_ok=True)
    progs = {}
    tosk_cc = os.path.join(ROOT, "sdk", "tosk-cc")
    for name in GUESTS:
        src = os.path.join(BENCH, "guests", name + ".c")
        progs["exe:" + name] = os.path.join(out, name + ".exe")
        progs["ref:" + name] = os.path.join(out, name + ".ref")
        subprocess.run([tosk_cc, "--arch", arch, *CFLAGS, "-o", progs["exe:" + name], src],
                       check=True)
        subprocess.run([cross_compiler(arch), "-static", *CFLAGS, "-o", progs["ref:" + name], src, "-lm"],
                       check=True)
    for name, source in REFS:
        progs["ref:" + name] = os.path.join(out, name + ".ref")
        subprocess.run([cross_compiler(arch), "-static", *CFLAGS, "-o", progs["ref:" + name],
                        os.path.join(BENCH, "ref", source)], check=True)
    return progs


def text_file(path, size, line):
    """Writes lines from `line()` to `path` until it holds `size` bytes."""
    with open(path, "w") as f:
        written, chunk = 0, []
        while written < size:
            chunk.append(line() + "\n")
            written += len(chunk[-1])
            if len(chunk) == 10000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))


def zipf_words(rnd, count):
    """`count` distinct pseudo-words and the cumulative weights of a Zipf
    distribution over them, for random.choices."""
    letters = "etaoinshrdlucmfwypvbgkqjxz"  # roughly English letter frequencies
    vocabulary = set()
    while len(vocabulary) < count:
        vocabulary.add("".join(rnd.choices(letters, weights=range(26, 0, -1), k=rnd.randint(2, 11))))
    vocabulary = sorted(vocabulary)
    rnd.shuffle(vocabulary)
    return vocabulary, list(itertools.accumulate(1 / rank for rank in range(1, count + 1)))


def make_inputs(d, arches, needed):
    """The input files that `needed` names: big.dat, 256 MiB of pseudo-random
    bytes; lines.txt, 64 MiB of text lines; short.txt, 4 MiB of short lines;
    words.txt, 16 MiB of text for wordfreq; image, one relocation image per
    architecture."""
    rnd = random.Random(9)
    path = lambda name: os.path.join(d, name)  # noqa: E731
    if "big.dat" in needed:
        with open(path("big.dat"), "wb") as f:
            for _ in range(256):
                f.write(rnd.randbytes(MiB))
    if "lines.txt" in needed:
        words = ["alpha", "beta", "gamma", "delta", "lorem", "ipsum", "x", "0123456789", "tosk"]
        text_file(path("lines.txt"), 64 * MiB, lambda: " ".join(rnd.choices(words, k=rnd.randint(0, 16))))
    if "short.txt" in needed:
        words = ["a", "bb", "ccc", "dddd", "eeeee", "x y", "tosk", "0123456789"]
        text_file(path("short.txt"), 4 * MiB, lambda: " ".join(rnd.choices(words, k=rnd.randint(0, 4))))
    if "words.txt" in needed:
        vocabulary, weights = zipf_words(rnd, 30000)

        def sentence():
            line = " ".join(rnd.choices(vocabulary, cum_weights=weights, k=rnd.randint(1, 14)))
            return line.capitalize() + "." if rnd.random() < 0.3 else line
        text_file(path("words.txt"), 16 * MiB, sentence)
    if "image" in needed:
        for arch in arches:
            subprocess.run([sys.executable, os.path.join(BENCH, "image.py"), arch,
                            path(f"image-{arch}.exe")], check=True)


def scratch_dir():
    """A temporary directory on tmpfs when it has room for the inputs, else in /tmp."""
    need = 700 * MiB  # inputs, the copy's output, some slack
    for base in ("/dev/shm", tempfile.gettempdir()):
        if os.path.isdir(base) and shutil.disk_usage(base).free > need:
            return tempfile.mkdtemp(prefix="tosk-bench-", dir=base)
    sys.exit("bench: no temporary directory with 700 MiB free")


def expand(args, row, progs, d, arch):
    out = []
    for a in args:
        for key, path in progs.items():
            a = a.replace("{" + key + "}", path)
        a = a.replace("{dir}", d).replace("{arch}", arch)
        out.append(a.replace("{count}", str(row.counts[arch])) if "{count}" in a else a)
    return out


def seconds(cmd, batch, cwd, scratch):
    """Wall-clock time of one run of `cmd` (the mean of `batch` runs), with
    standard input and output on /dev/null. The file `scratch` that a run
    writes is removed before it, outside the time taken."""
    total = 0.0
    with open(os.devnull, "rb") as null_in, open(os.devnull, "wb") as null_out:
        for _ in range(batch):
            if scratch and os.path.exists(os.path.join(cwd, scratch)):
                os.remove(os.path.join(cwd, scratch))
            start = time.perf_counter()
            r = subprocess.run(cmd, stdin=null_in, stdout=null_out, cwd=cwd)
            total += time.perf_counter() - start
            if r.returncode != 0:
                sys.exit(f"bench: {' '.join(cmd)} exited with {r.returncode}")
    return total / batch


def measure(row, arch, progs, d, runs):
    tosk = [os.path.join(ROOT, "build", arch, "tosk"), "-shell", "-quiet"]
    cmds = (targets.emulator(arch) + tosk + expand(row.tosk, row, progs, d, arch),
            targets.emulator(arch) + expand(row.ref, row, progs, d, arch))
    for cmd in cmds:  # a warm-up run of each side: page cache, first-use costs
        seconds(cmd, 1, d, row.scratch)
    times = ([], [])
    for _ in range(runs):  # taking turns, so that drift in the machine hits both sides
        for side, cmd in enumerate(cmds):
            times[side].append(seconds(cmd, row.batch, d, row.scratch))
    return statistics.median(times[0]), statistics.median(times[1])


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    qemu = "no qemu-arm"
    if shutil.which("qemu-arm"):
        qemu = subprocess.run(["qemu-arm", "--version"], capture_output=True,
                              text=True).stdout.splitlines()[0]
    return f"{os.cpu_count()} CPUs, {model}, Linux {platform.release()}, {qemu}"


def pin(cpu):
    """Pins this process, and so both sides of every row, to one processor:
    `cpu`, or by default the last one this process may use. Returns the
    processor, or None for "any"."""
    if cpu == "any":
        return None
    allowed = sorted(os.sched_getaffinity(0))
    chosen = allowed[-1] if cpu is None else int(cpu)
    if chosen not in allowed:
        sys.exit(f"bench: --cpu {cpu}: this process may use processors {allowed}")
    os.sched_setaffinity(0, {chosen})
    return chosen


def minutes(s):
    return f"{s / 60:.0f} min" if s >= 90 else f"{s:.0f} s"


class Progress:
    """Says before each row which row runs and about how long is left: what
    each row still to come took in the last run (build/bench/results.json),
    or, for rows not measured then, the mean of the rows done on the same
    target."""

    def __init__(self, rows, arches, last):
        self.todo = [(r.key, target(arch)) for r in rows for arch in arches]
        self.taken = {target(arch): [] for arch in arches}
        self.last = {(r.key, r.target): r.took for r in last if r.took is not None}
        self.started = None

    def estimate(self, left):
        done = sum(self.taken.values(), [])
        mean = {t: statistics.mean(took or done) for t, took in self.taken.items()} if done else {}
        guesses = [self.last.get(item, mean.get(item[1])) for item in left]
        return None if None in guesses else sum(guesses)

    def before(self, key, arch):
        done = sum(len(t) for t in self.taken.values())
        left = self.estimate(self.todo[done:])
        print(f"bench: [{done + 1}/{len(self.todo)}] {key} on {target(arch)}"
              + ("" if left is None else f", about {minutes(left)} left"), file=sys.stderr, flush=True)
        self.started = time.monotonic()

    def took(self):
        return time.monotonic() - self.started

    def after(self, result):
        self.taken[result.target].append(result.took)
        print(f"bench:     {result.tosk * 1000:.2f} ms against {result.ref * 1000:.2f} ms: "
              f"{report.ratio(result):.2f}" + (" (goal missed)" if report.missed(result) else ""),
              file=sys.stderr, flush=True)


def target(arch):
    return arch + (" (qemu)" if targets.emulator(arch) else "")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=5, help="samples per side (default 5)")
    ap.add_argument("--arch", action="append", choices=ARCHES, help="only these targets")
    ap.add_argument("--only", action="append", choices=[r.key for r in ROWS], help="only these rows")
    ap.add_argument("--cpu", help="the processor both sides run on (default: the last one "
                    "allowed); 'any' pins nothing")
    ap.add_argument("--list", action="store_true", help="say what each row measures, and stop")
    opts = ap.parse_args()
    rows = [r for r in ROWS if not opts.only or r.key in opts.only]
    if opts.list:
        print("Both sides of every row run pinned to one processor (--cpu); goals are "
              "tosk / reference.")
        for r in rows:
            goal = f"goal ≤ {r.goal:g}" if r.goal is not None else "reported only"
            print(f"{r.key}: {r.work}; reference: {r.reference}; {goal}")
        return
    arches = opts.arch or list(ARCHES)
    for arch in arches:
        if not os.path.exists(os.path.join(ROOT, "build", arch, "tosk")):
            sys.exit(f"bench: build/{arch}/tosk is missing: run `make build` first")
    cpu = pin(opts.cpu)

    out = os.path.join(ROOT, "build", "bench")
    d = scratch_dir()
    try:
        progs = {}
        for arch in arches:
            progs[arch] = build(arch, os.path.join(out, arch))
        make_inputs(d, arches, {i for r in rows for i in r.inputs})
        where = "unpinned" if cpu is None else f"both sides pinned to CPU {cpu}"
        about = [f"machine: {machine()}",
                 f"{opts.runs} runs of each side, taking turns, {where}; medians; ratio = tosk / "
                 "reference, lower is better; ARM under qemu-arm, both sides emulated"]
        saved = os.path.join(out, "results.json")
        progress = Progress(rows, arches, report.load(saved) if os.path.exists(saved) else [])
        results = []
        for r in rows:
            for arch in arches:
                progress.before(r.key, arch)
                t, ref = measure(r, arch, progs[arch], d, opts.runs)
                results.append(report.Result(r.key, target(arch), t, ref, r.goal, progress.took()))
                progress.after(results[-1])
        described = [f"- {r.key}: {r.work}; reference: {r.reference}." for r in rows]
        print("\n".join(about + ["", report.terminal(results), ""] + described))
        with open(os.path.join(out, "results.md"), "w") as f:
            f.write("\n\n".join(["\n".join(about), report.markdown(results), "\n".join(described)]) + "\n")
        report.save(results, saved)
        written = [os.path.join(out, "results.md"), saved]
        if report.chart(results, os.path.join(out, "ratios.png")):
            written.append(os.path.join(out, "ratios.png"))
        else:
            print(f"bench: no picture: {sys.executable} has no matplotlib (Debian: python3-matplotlib)",
                  file=sys.stderr)
        print("\nwritten: " + ", ".join(os.path.relpath(w, ROOT) for w in written))
    finally:
        shutil.rmtree(d, ignore_errors=True)


if __name__ == "__main__":
    main()
