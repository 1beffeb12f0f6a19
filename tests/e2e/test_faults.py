"""The host's fault matrix: files that are not programs or are damaged,
commands at the limits of the command buffer, and guests that take every
stream, all the memory, damage the heap or lose their standard output.

One table: each row sets up a directory, runs the real host there and names
what the host must print, its exit status, and what must still hold after."""
import os
import re
import select
import shutil
import subprocess
import tempfile
import termios
import time
import unittest
from collections import namedtuple

import target
from aout import image, words
from test_loader import failures

HOST = os.path.join(target.BUILD, "tosk")
FAULTS = os.path.join(target.BUILD, "guests", "faults.exe")
HELLO = os.path.join(target.BUILD, "samples", "hello.exe")
AREA = 5000000
COMMAND_LIMIT = 643  # characters of the 644-byte command buffer

START = "\ntosk starting\n"
ABOUT = "about to execute program\n"
FAILED = "failed to load executable\n"
END = "press enter to exit\ntosk exiting\n"
ANOTHER = "enter another command, enter to exit\n"
OUTPUT_LINES = "".join(f"line {i} of output that goes nowhere\n" for i in range(100))
FULL_FILE = "full disk: kept 100 closed -1\n"  # what the guest's own file on /dev/full did
NOBODY = 65534

# A row: what it is; setup(dir) returning how to run the host (a Run); the
# output (an exact text, a compiled pattern, or None when it goes nowhere we
# can read); the exit status; and holds(test, dir), what must still be true.
Row = namedtuple("Row", "name setup output status holds", defaults=(None,))
Run = namedtuple("Run", "args stdout preexec pty host", defaults=(subprocess.PIPE, None, False, HOST))


def ran(*lines):
    """A guest's run as the host reports it."""
    return ABOUT + "".join(lines)


def returned(value):
    return f"return from called program is {value}\n"


def direct_guest(arch_dir):
    """faults.c built to run at the host's own depth, where exit ends the process."""
    path = os.path.join(arch_dir, "faults-direct.exe")
    if not os.path.exists(path):
        subprocess.run([os.path.join(target.ROOT, "sdk", "tosk-cc"), "--arch", target.ARCH,
                        "-nostartfiles", "-DDIRECT", "-O2", "-fno-builtin", "-o", path,
                        os.path.join(target.ROOT, "tests", "guests", "faults.c")], check=True)
    return path


# ---- setups -------------------------------------------------------------------

def commands(*lines):
    """An automatic command file with these lines; the host runs without arguments."""
    def setup(d):
        shutil.copy(FAULTS, os.path.join(d, "faults.exe"))
        shutil.copy(HELLO, os.path.join(d, "hello.exe"))
        with open(os.path.join(d, "toskauto.cmd"), "w") as f:
            f.write("".join(line + "\n" for line in lines))
        return Run([])
    return setup


def bad_program(make):
    """`make(path)` creates bad.exe; a command file runs it, then hello."""
    def setup(d):
        make(os.path.join(d, "bad.exe"))
        return commands("bad.exe", "hello.exe")(d)
    return setup


def contents(data):
    def make(path):
        with open(path, "wb") as f:
            f.write(data)
    return make


def unreadable(path):
    contents(image(text=words(1)))(path)
    os.chmod(path, 0)


def drop_to_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def as_nobody_if_root(setup):
    """Root reads any file whatever its mode: run the host as nobody instead."""
    def wrapped(d):
        run = setup(d)
        if os.geteuid() != 0:
            return run
        # nobody may not reach the build tree (a clone in a private
        # directory): a copy of the host beside the program serves.
        os.chmod(d, 0o755)
        host = shutil.copy(HOST, os.path.join(d, "tosk"))
        return run._replace(preexec=drop_to_nobody, host=host)
    return wrapped


def single(*args, stdout=subprocess.PIPE, preexec=None):
    """The host with a command line; the guest is faults.exe in the directory."""
    def setup(d):
        shutil.copy(FAULTS, os.path.join(d, "faults.exe"))
        return Run(list(args), stdout, preexec)
    return setup


def on_terminal(mode):
    """The direct guest under a pseudo-terminal, with a byte to read first."""
    def setup(d):
        return Run(["-shell", direct_guest(os.path.dirname(d)), "tty-" + mode], pty=True)
    return setup


def close_stdout():
    os.close(1)


def close_stderr():
    os.close(2)


# ---- what must hold -----------------------------------------------------------

def file_is(name, text):
    def holds(t, d):
        with open(os.path.join(d, name)) as f:
            t.assertEqual(f.read(), text)
    return holds


def streams_written(count):
    def holds(t, d):
        for i in range(count):
            with open(os.path.join(d, f"s{i:03d}")) as f:
                t.assertEqual(f.read(), f"stream {i}\n")
        t.assertFalse(os.path.exists(os.path.join(d, f"s{count:03d}")))
    return holds


def heap_log_steady(runs):
    """Every run found the same block address and the same largest block."""
    def holds(t, d):
        with open(os.path.join(d, "heap.log")) as f:
            lines = f.read().splitlines()
        t.assertEqual(len(lines), runs)
        t.assertEqual(set(lines), {lines[0]}, "the heap differed between commands")
        largest = int(lines[0].split()[1])
        t.assertGreater(largest, 24000000)  # the heap less the program area and the streams
    return holds


def rows():
    loader = [Row(f"loader: {name}", bad_program(contents(data)),
                  START + message + "\n" + FAILED, 1) for name, data, message in failures()]
    not_programs = [
        ("empty file", contents(b"")),
        ("header cut short", contents(image(text=words(1))[:31])),
        ("ELF file", contents(b"\x7fELF\x01\x01\x01" + bytes(64))),
        ("text file", contents(b"#!/bin/sh\necho not a program\n")),
        ("a directory", os.mkdir),
        ("a FIFO, which no one writes", os.mkfifo),
        ("a file whose reads fail", lambda p: os.symlink("/proc/self/mem", p)),
    ]
    loader += [Row(f"not a program: {name}", bad_program(make), START + FAILED, 1)
               for name, make in not_programs]
    too_long = "args" + "x" * (COMMAND_LIMIT - len("faults.exe args"))
    return loader + [
        Row("loader: image larger than the program area",
            bad_program(contents(image(text=words(1, 2), bss=AREA - 7))),
            START + "A.OUT program too large for its load area\n" + FAILED, 1),
        Row("loader: every size at its largest",
            bad_program(contents(image(text_size=0xFFFFFFFF, data_size=0xFFFFFFFF, bss=0xFFFFFFFF))),
            START + "A.OUT program too large for its load area\n" + FAILED, 1),
        Row("loader: missing file", bad_program(lambda p: None),
            START + "Failed to open bad.exe for loading\n" + FAILED, 1),
        Row("loader: unreadable file", as_nobody_if_root(bad_program(unreadable)),
            START + "Failed to open bad.exe for loading\n" + FAILED, 1),

        Row("command: program and parameter fill the command buffer",
            single("-shell", "faults.exe", too_long),
            START + ran(f"args: {len(too_long)} characters\n", returned(0)) + "tosk exiting\n", 0),
        Row("command: one character more is refused",
            single("-shell", "faults.exe", too_long + "x"),
            f"program name and parameter too long: at most {COMMAND_LIMIT} characters\n", 1),
        Row("command: a program name alone too long", single("x" * (COMMAND_LIMIT + 1)),
            f"program name and parameter too long: at most {COMMAND_LIMIT} characters\n", 1),

        Row("streams: a guest takes all 253", single("-shell", "faults.exe", "streams"),
            START + ran("streams: 253 open, the next refused, all usable again\n", returned(0))
            + "tosk exiting\n", 0, streams_written(253)),
        Row("streams: beside the host's command file, then the host opens files again",
            commands("faults.exe streams", "faults.exe probe"),
            START + ran("streams: 252 open, the next refused, all usable again\n", returned(0))
            + ANOTHER + ran(returned(0)) + ANOTHER + END, 0, heap_log_steady(1)),

        Row("heap: a guest exhausts it and frees it", commands("faults.exe exhaust", "hello.exe"),
            re.compile(re.escape(START + ABOUT) + r"exhaust: \d+ blocks, \d+ bytes, then malloc "
                       r"returned null\n" + re.escape(returned(0) + ANOTHER + ABOUT +
                                                      "Hello from a tosk guest!\n")
                       + r".*" + re.escape(returned(1) + ANOTHER + END), re.S), 0),
        # The program area comes back, but not the memory that opening the
        # next program's file takes.
        Row("heap: a guest keeps all it took; the next load fails for want of memory",
            commands("faults.exe exhaust-keep", "hello.exe"),
            re.compile(re.escape(START + ABOUT) + r"exhaust: \d+ blocks, \d+ bytes, then malloc "
                       r"returned null\n" + re.escape(returned(0) + ANOTHER +
                                                      "Failed to open hello.exe for loading\n" + FAILED)),
            1),
        Row("heap: a double free ends the guest's run with 1, the host goes on",
            commands("faults.exe double-free", "faults.exe probe"),
            START + ran(returned(1)) + ANOTHER + ran(returned(0)) + ANOTHER + END, 0,
            heap_log_steady(1)),
        Row("heap: a double free at the host's depth ends the process with 1", on_terminal("double-free"),
            START + ran("waiting for a key\n"), 1),
        Row("heap: an overwritten header of a block in use", on_terminal("overrun"),
            START + ran("waiting for a key\n"), 1),
        Row("heap: an overwritten header of a free chunk", on_terminal("overrun-free"),
            START + ran("waiting for a key\n"), 1),
        Row("heap: 10,000 commands leave it as they found it", commands(*["faults.exe probe"] * 10000),
            START + (ran(returned(0)) + ANOTHER) * 10000 + END, 0, heap_log_steady(10000)),

        Row("output: standard output on a full disk",
            single("-shell", "faults.exe", "output", stdout="/dev/full"), None, 0,
            file_is("out.txt", "printed -100 written 0 flushed 0\n" + FULL_FILE)),
        Row("output: standard output closed from the start",
            single("-shell", "faults.exe", "output", stdout=subprocess.DEVNULL, preexec=close_stdout),
            None, 0, file_is("out.txt", f"printed {len(OUTPUT_LINES)} written 10000 flushed 0\n"
                             + FULL_FILE)),
        Row("output: standard error closed from the start",
            single("-shell", "faults.exe", "error-output", stdout=subprocess.DEVNULL, preexec=close_stderr),
            None, 0, file_is("out.txt", "only this\n")),
        Row("output: a guest closes standard output, the host goes on without it",
            commands("faults.exe close-output", "faults.exe probe"), START + ABOUT, 0,
            lambda t, d: (file_is("out.txt", "printed -1\n")(t, d), heap_log_steady(1)(t, d))),
    ]


# ---- running ------------------------------------------------------------------

def run_piped(run, d):
    out = run.stdout
    f = open(out, "w") if isinstance(out, str) else None
    try:
        p = subprocess.run(target.command(run.host, *run.args), cwd=d, stdin=subprocess.DEVNULL,
                           stdout=f or out, stderr=subprocess.PIPE, preexec_fn=run.preexec,
                           timeout=120)
    finally:
        if f:
            f.close()
    return p.returncode, p.stdout.decode() if p.stdout is not None else None, p.stderr.decode()


def run_on_pty(test, run, d):
    """Runs the host on a pseudo-terminal; once the guest waits for a key, the
    terminal must be raw, and after the process it must be as it was."""
    master, slave = os.openpty()
    try:
        before = termios.tcgetattr(slave)
        p = subprocess.Popen(target.command(run.host, *run.args), cwd=d, stdin=slave, stdout=slave,
                             stderr=slave)
        out, answered = b"", False
        deadline = time.monotonic() + 60
        while p.poll() is None and time.monotonic() < deadline:
            if select.select([master], [], [], 0.1)[0]:
                out += os.read(master, 4096)
                if b"waiting for a key" in out and not answered:
                    lflag = termios.tcgetattr(slave)[3]
                    test.assertFalse(lflag & (termios.ICANON | termios.ECHO), "not raw while running")
                    os.write(master, b"k")
                    answered = True
        status = p.wait(timeout=10)
        while select.select([master], [], [], 0.1)[0]:
            out += os.read(master, 4096)
        test.assertEqual(termios.tcgetattr(slave), before, "terminal settings not restored")
    finally:
        os.close(master)
        os.close(slave)
    text = out.replace(b"\r\n", b"\n").decode()
    return status, text, ""


class FaultMatrix(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tosk-faults-")
        os.chmod(cls.tmp, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_matrix(self):
        for i, row in enumerate(rows()):
            with self.subTest(row.name):
                d = os.path.join(self.tmp, f"row{i}")
                os.mkdir(d)
                run = row.setup(d)
                status, out, err = run_on_pty(self, run, d) if run.pty else run_piped(run, d)
                if isinstance(row.output, str):
                    self.assertEqual(out, row.output)
                elif row.output is not None:
                    self.assertTrue(row.output.fullmatch(out), out[-3000:])
                self.assertEqual(status, row.status, err)
                self.assertEqual(err, "")
                if row.holds:
                    row.holds(self, d)


if __name__ == "__main__":
    unittest.main()
