#!/usr/bin/env python3
"""tosk against the platform's C library, side by side, as ratios.

Builds each benchmark twice from the same C source: as a tosk guest with
sdk/tosk-cc, and as a static program against glibc with the target's cross
compiler. Then runs every comparison several times, natively on i386 and on
ARM under qemu-arm (both sides emulated), taking turns between the two sides,
and prints a Markdown table of the medians and their ratio (tosk / reference;
lower is better) with the goal beside each. It prints figures; it never fails
because a goal is missed.

usage: bench/run.py [--runs N] [--arch arm|i386 ...] [--only ROW ...] [--list]
(run `make build` first; `make bench` does both)
"""
import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
ARCHES = ("i386", "arm")
CC = {"i386": "i686-linux-gnu-gcc", "arm": "arm-linux-gnueabihf-gcc"}
# -fno-builtin on the reference side too, so that both sides make the calls
# written in the source (GCC would otherwise turn printf("...\n") into puts
# and may expand memset or strlen inline).
CFLAGS = ["-O2", "-fno-builtin"]
# Each benchmark program, built from bench/guests/NAME.c as a guest (NAME.exe)
# and against glibc (NAME.ref).
GUESTS = ["hello", "printf", "copy", "lines", "string", "malloc"]
# Reference programs only.
REFS = [("cat", "cat.c"), ("slurp", "slurp.c")]
MiB = 1 << 20


class Row:
    """One comparison: what tosk runs, what the reference runs, and the goal.
    `tosk` and `ref` are argument lists with {dir} for the input directory and
    {exe}/{ref} for the built programs; `batch` runs make one sample."""

    def __init__(self, key, work, reference, goal, tosk, ref, batch=1, scratch=None):
        self.key, self.work, self.reference, self.goal = key, work, reference, goal
        self.tosk, self.ref, self.batch, self.scratch = tosk, ref, batch, scratch


def string_row(name, repeats):
    return Row(name, f"`{name}` on 1 MiB buffers, {repeats} times, in a guest",
               "the same source against glibc", 1.25,
               ["{exe:string}", f"{name},{repeats}"], ["{ref:string}", f"{name},{repeats}"])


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
        batch=3, scratch="big.dat.copy"),
    Row("fgets", "reading a 64 MiB text file (1.4 million lines) with `fgets` from a stream "
        "opened in text mode", "the same source against glibc", 1.0,
        ["{exe:lines}", "{dir}/lines.txt"], ["{ref:lines}", "{dir}/lines.txt"]),
    Row("load", "`tosk -shell -quiet image.exe`: loading and relocating an 8.5 MB a.out file "
        "(4.5 MB of text and data, 500,000 relocations) whose entry returns at once",
        "`cat` of the same file to /dev/null (a static glibc cat: read and write in 128 KiB "
        "blocks)", 2.0, ["{dir}/image-{arch}.exe"], ["{ref:cat}", "{dir}/image-{arch}.exe"],
        batch=5),
    Row("load-fresh", "the same load", "a static glibc program reading the same file into "
        "memory it has not touched before, as a loader must", None,
        ["{dir}/image-{arch}.exe"], ["{ref:slurp}", "{dir}/image-{arch}.exe"], batch=5),
    string_row("memcpy", 2000),
    string_row("memset", 2000),
    string_row("strlen", 2000),
    string_row("memchr", 2000),
    Row("malloc", "1,000,000 `malloc`/`free` pairs of mixed small sizes (8 to 520 bytes, 256 "
        "live) in a guest", "the same source against glibc", None,
        ["{exe:malloc}"], ["{ref:malloc}"]),
]


def native_arch():
    return "arm" if platform.machine().startswith(("arm", "aarch64")) else "i386"


def emulator(arch):
    return [] if arch == native_arch() else ["qemu-" + arch]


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
        subprocess.run([CC[arch], "-static", *CFLAGS, "-o", progs["ref:" + name], src],
                       check=True)
    for name, source in REFS:
        progs["ref:" + name] = os.path.join(out, name + ".ref")
        subprocess.run([CC[arch], "-static", *CFLAGS, "-o", progs["ref:" + name],
                        os.path.join(BENCH, "ref", source)], check=True)
    return progs


def make_inputs(d, arches):
    """The input files: 256 MiB of pseudo-random bytes, 64 MiB of text lines,
    and one relocation image per architecture."""
    import random
    rnd = random.Random(9)
    with open(os.path.join(d, "big.dat"), "wb") as f:
        for _ in range(256):
            f.write(rnd.randbytes(MiB))
    words = ["alpha", "beta", "gamma", "delta", "lorem", "ipsum", "x", "0123456789", "tosk"]
    with open(os.path.join(d, "lines.txt"), "w") as f:
        size, chunk = 0, []
        while size < 64 * MiB:
            line = " ".join(rnd.choices(words, k=rnd.randint(0, 16))) + "\n"
            chunk.append(line)
            size += len(line)
            if len(chunk) == 10000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))
    for arch in arches:
        subprocess.run([sys.executable, os.path.join(BENCH, "image.py"), arch,
                        os.path.join(d, f"image-{arch}.exe")], check=True)


def scratch_dir():
    """A temporary directory on tmpfs when it has room for the inputs, else in /tmp."""
    need = 700 * MiB  # inputs, the copy's output, some slack
    for base in ("/dev/shm", tempfile.gettempdir()):
        if os.path.isdir(base) and shutil.disk_usage(base).free > need:
            return tempfile.mkdtemp(prefix="tosk-bench-", dir=base)
    sys.exit("bench: no temporary directory with 700 MiB free")


def expand(args, progs, d, arch):
    out = []
    for a in args:
        for key, path in progs.items():
            a = a.replace("{" + key + "}", path)
        out.append(a.replace("{dir}", d).replace("{arch}", arch))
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
    cmds = (emulator(arch) + tosk + expand(row.tosk, progs, d, arch),
            emulator(arch) + expand(row.ref, progs, d, arch))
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


def fmt_time(s):
    return f"{s * 1000:.2f} ms" if s < 0.01 else f"{s * 1000:.1f} ms" if s < 10 else f"{s:.2f} s"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--runs", type=int, default=5, help="samples per side (default 5)")
    ap.add_argument("--arch", action="append", choices=ARCHES, help="only these targets")
    ap.add_argument("--only", action="append", choices=[r.key for r in ROWS], help="only these rows")
    ap.add_argument("--list", action="store_true", help="say what each row measures, and stop")
    opts = ap.parse_args()
    rows = [r for r in ROWS if not opts.only or r.key in opts.only]
    if opts.list:
        for r in rows:
            print(f"{r.key}: {r.work}; reference: {r.reference}")
        return
    arches = opts.arch or list(ARCHES)
    for arch in arches:
        if not os.path.exists(os.path.join(ROOT, "build", arch, "tosk")):
            sys.exit(f"bench: build/{arch}/tosk is missing: run `make build` first")

    d = scratch_dir()
    try:
        progs = {}
        for arch in arches:
            progs[arch] = build(arch, os.path.join(ROOT, "build", "bench", arch))
        if any(r.key.startswith(("copy", "fgets", "load")) for r in rows):
            make_inputs(d, arches)
        print(f"machine: {machine()}")
        print(f"{opts.runs} runs of each side, taking turns; medians; ratio = tosk / reference, "
              "lower is better; ARM under qemu-arm, both sides emulated")
        print()
        print("| row | target | tosk | reference | ratio | goal |")
        print("|---|---|---:|---:|---:|---:|")
        for r in rows:
            for arch in arches:
                t, ref = measure(r, arch, progs[arch], d, opts.runs)
                goal = f"≤ {r.goal:g}" if r.goal else "report"
                target = arch + (" (qemu)" if emulator(arch) else "")
                print(f"| {r.key} | {target} | {fmt_time(t)} | {fmt_time(ref)} "
                      f"| {t / ref:.2f} | {goal} |", flush=True)
        print()
        for r in rows:
            print(f"- {r.key}: {r.work}; reference: {r.reference}.")
    finally:
        shutil.rmtree(d, ignore_errors=True)


if __name__ == "__main__":
    main()
