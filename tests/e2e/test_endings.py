"""When a guest goes wrong or the host is stopped from outside: one table of
runs on a real pseudo-terminal. Each must end by the expected signal or
status, with the expected report on the terminal, the terminal's settings as
they were before, every byte that the guest wrote into out.txt in the file,
and standard output's pending text on the terminal."""
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import termios
import time
import unittest
from collections import namedtuple

import target
from host import (ABOUT, ANOTHER, GUESTS, LFLAG, PAUSE, START, TOSK, WAIT, HostTest, open_terminal,
                  read_until, settings)

FILE_TEXT = b"".join(b"%04d%045d\n" % (i, i) for i in range(100))  # what raw_endings writes
READY = b"ready\n"
PARTIAL = b"partial"
HEX = rb"0x[0-9a-f]+"


# Where a fault lies in an image with symbols: its offset, its function and
# the offset there, and on ARM (whose lr holds it) the function it was called from.
NAMED = (rb"text\+(?P<offset>0x[0-9a-f]+) in (?P<function>\w+)\+(?P<within>0x[0-9a-f]+)"
         rb"(?:, called from (?P<caller>\w+)\+0x[0-9a-f]+)?")
UNNAMED = rb"text\+(?P<offset>0x[0-9a-f]+)"
# A function's name of 100 characters, of which a report shows the first 95.
LONG_NAME = "a_function_whose_name_is_longer_than_a_fault_report_shows_of_it_so_that_the_report_cuts_it_short_now"
SHOWN_OF_A_NAME = 95
# Where forged images point every text symbol's name: into the string
# table's length word, and just past the table's end.
NONSENSE_NAMES = {"names-in-length.exe": lambda length: 3, "names-past-end.exe": lambda length: length}


def fault(name, number, where=NAMED, address=HEX, perhaps=False):
    """The first line of a fault's report, as a pattern; `perhaps`: where it
    lies may be left out."""
    line = rb"tosk: %s: signal %d \(%s\) at %s" % (name, number, signal.Signals(number).name.encode(), HEX)
    if where:
        line += rb"(?: \(%s\))%s" % (where, b"?" if perhaps else b"")
    if address:
        line += rb", fault address %s" % address
    return line + rb"\n"


def stopped(number):
    return rb"tosk: raw_endings\.exe: stopped by signal %d \(%s\)\n" % (
        number, signal.Signals(number).name.encode())


def guest_started(*lines):
    return re.escape(START + ABOUT + b"".join(lines))


# A row: its name; the host's arguments; what the test does once the guest
# is ready (a function of the process and the terminal's master side, or
# CLOSE to close standard output's pipe, or None); the pattern of all that
# the terminal shows; how the process ends (a negative signal number or a
# status); whether out.txt must hold everything; the function whose code the
# reported offset must lie in; and what runs in the child before the host.
Row = namedtuple("Row", "name args action shows ends file function preexec", defaults=(True, None, None))
CLOSE = "close"


def drain(master):
    """What the terminal still shows once the program has ended."""
    shown = b""
    while select.select([master], [], [], 0.2)[0]:
        shown += os.read(master, 4096)
    return shown


def send(number):
    return lambda p, master: p.send_signal(number)


def hangup_then_key(p, master):
    p.send_signal(signal.SIGHUP)
    time.sleep(0.3)
    os.write(master, b"k")


def ignore_hangups():
    signal.signal(signal.SIGHUP, signal.SIG_IGN)


def rows():
    def wrote(*report):
        """The guest's start, its report, then its pending line."""
        return guest_started(READY) + b"".join(report) + re.escape(PARTIAL)

    closed = [
        Row("standard input closed, then returns", ["closed-return"], None,
            wrote() + re.escape(b"return from called program is 0\ntosk exiting\n"), 0),
        Row("standard input closed, then exit(3)", ["closed-exit"], None, wrote(), 3),
        Row("standard input closed, then abort", ["closed-abort"], None, wrote(), 1),
        Row("standard input closed, then heap damage", ["closed-damage"], None, wrote(), 1),
    ]
    outside = [Row(f"stopped by {s.name}", ["wait"], send(s), wrote(stopped(s)), -s)
               for s in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT)]
    outside += [
        # The reader of standard output goes away: only standard error's
        # lines reach the terminal, since standard output is not written again.
        Row("standard output's reader goes away", ["flood"], CLOSE,
            re.escape(READY) + stopped(signal.SIGPIPE) + re.escape(b"left on standard error"), -signal.SIGPIPE),
        # A fault's signal sent from outside touched no address. It finds the
        # host waiting in its read: in its own code, or in the kernel's page
        # of system-call code (i386), which the report does not name.
        Row("SIGSEGV sent from outside", ["wait"], send(signal.SIGSEGV),
            wrote(fault(b"raw_endings\\.exe", 11, where=b"in tosk", address=None, perhaps=True)), -signal.SIGSEGV),
        # As under nohup: a hangup ignored from the start stays ignored, and
        # the key that the guest waits for ends the run in order.
        Row("SIGHUP ignored from the start", ["wait"], hangup_then_key,
            wrote() + re.escape(b"return from called program is 0\ntosk exiting\n"), 0,
            preexec=ignore_hangups),
    ]
    faults = [
        Row("null pointer write", ["null"], None, wrote(fault(b"raw_endings\\.exe", 11, address=b"0x0")),
            -signal.SIGSEGV, function="null_write"),
        Row("a service given a bad pointer", ["service"], None,
            wrote(fault(b"raw_endings\\.exe", 11, where=b"in tosk", address=b"0x10")), -signal.SIGSEGV),
        Row("a fault at a function's first instruction", ["first"], None,
            wrote(fault(b"raw_endings\\.exe", 11, address=b"0x0")), -signal.SIGSEGV, function="load_first"),
        Row("a fault in a function with a name of 100 characters", ["long-name"], None,
            wrote(fault(b"raw_endings\\.exe", 11, address=b"0x0")), -signal.SIGSEGV, function=LONG_NAME),
        Row("a fault at the start of the data segment", ["data"], None,
            wrote(fault(b"raw_endings\\.exe", 11, where=rb"data\+0x0", address=b"0x0")), -signal.SIGSEGV),
        Row("stack exhaustion", ["stack"], None, wrote(fault(b"raw_endings\\.exe", 11)), -signal.SIGSEGV,
            function="recurse"),
        # The symbols come from the program's file, whatever the directory is now.
        Row("null pointer write after a change of directory", ["elsewhere"], None,
            wrote(fault(b"raw_endings\\.exe", 11, address=b"0x0")), -signal.SIGSEGV, file=False,
            function="null_write"),
        # Without symbols the report gives the offset alone.
        Row("null pointer write, without symbols", ["stripped.exe", "null"], None,
            wrote(fault(b"stripped\\.exe", 11, where=UNNAMED, address=b"0x0")), -signal.SIGSEGV),
        *[Row(f"null pointer write, symbols whose names lie nowhere ({name})", [name, "null"], None,
              wrote(fault(re.escape(name.encode()), 11, where=UNNAMED, address=b"0x0")), -signal.SIGSEGV)
          for name in NONSENSE_NAMES],
        Row("fault at depth 2, in a child of tinysh", ["tinysh.exe", "crash.tsh"], None,
            guest_started(b"tinysh> raw_endings.exe null\n", READY)
            + fault(b"tinysh\\.exe", 11, where=None, address=b"0x0") + re.escape(PARTIAL), -signal.SIGSEGV),
        Row("an image for the other target", ["foreign.exe", "null"], None,
            guest_started() + rb"tosk: foreign\.exe: signal \d+ \(SIG\w+\) at .*\n"
            + re.escape(b"tosk: foreign.exe is built for %s, and this tosk runs %s programs: "
                        b"build it with tosk-cc --arch %s\n" % (target.OTHER.encode(), target.ARCH.encode(),
                                                                target.ARCH.encode())),
            "fault", file=False),
        Row("entry point outside the image", ["bad-entry.exe", "null"], None,
            re.escape(START + b"A.OUT entry point outside the program image\nfailed to load executable\n"),
            1, file=False),
    ]
    if target.ARCH == "i386":  # ARM's division by zero gives 0
        faults.append(Row("division by zero", ["divide"], None, wrote(fault(b"raw_endings\\.exe", 8, address=None)),
                          -signal.SIGFPE, function="divide"))
    return faults + outside + closed


def symbols(kinds):
    """raw_endings' symbols of the given nm kinds, by address: (value, name)."""
    nm = subprocess.run([target.tool("nm"), "-n", os.path.join(GUESTS, "raw_endings.elf")],
                        stdout=subprocess.PIPE, check=True, text=True).stdout
    return [(int(v, 16), n) for v, kind, n in (line.split() for line in nm.splitlines()) if kind in kinds]


def function_range(name):
    """Where a function of raw_endings lies in its text: [start, end)."""
    functions = [(v & ~1, n) for v, n in symbols("tTW")]
    for (start, n), (end, _) in zip(functions, functions[1:]):
        if n == name:
            return start, end
    raise AssertionError(f"{name} is not in raw_endings.elf")


# qemu reports a guest that a signal killed on its own line; no real ARM
# machine adds it.
QEMU_LINE = re.compile(rb"qemu: uncaught target signal \d+ \([^)]*\) - core dumped\n")


class Endings(HostTest):
    def setUp(self):
        super().setUp()
        self.guests("raw_endings.exe")
        shutil.copy(os.path.join(target.ROOT, "build", target.OTHER, "guests", "raw_endings.exe"),
                    os.path.join(self.dir, "foreign.exe"))
        shutil.copy(os.path.join(target.BUILD, "samples", "tinysh.exe"), self.dir)
        self.write("crash.tsh", b"raw_endings.exe null\n")
        with open(os.path.join(GUESTS, "raw_endings.exe"), "rb") as f:
            image = bytearray(f.read())
        text, data, bss = struct.unpack_from("<3I", image, 4)
        symbols = 32 + text + data + sum(struct.unpack_from("<2I", image, 24))  # past both relocation tables
        strings = symbols + struct.unpack_from("<I", image, 16)[0]
        stripped = bytearray(image[:symbols])
        struct.pack_into("<I", stripped, 16, 0)
        self.write("stripped.exe", bytes(stripped))
        for name, place in NONSENSE_NAMES.items():
            forged = bytearray(image)
            length = struct.unpack_from("<I", forged, strings)[0]
            for at in range(symbols, strings, 12):
                if forged[at + 4] & ~1 == 4:  # a text symbol
                    struct.pack_into("<I", forged, at, place(length))
            self.write(name, bytes(forged) + b"a name beyond the table\0")
        struct.pack_into("<I", image, 20, text + data + bss)
        self.write("bad-entry.exe", bytes(image))

    def run_row(self, row):
        """Runs the host on a new terminal, standard output on a pipe for the
        CLOSE action; returns (status, what the terminal showed)."""
        master, slave = open_terminal(self)
        before = settings(slave)
        args = row.args if row.args[0].endswith(".exe") else ["raw_endings.exe", *row.args]
        piped = row.action == CLOSE
        if os.path.exists(os.path.join(self.dir, "out.txt")):
            os.remove(os.path.join(self.dir, "out.txt"))
        p = subprocess.Popen(target.command(TOSK, "-shell", *args), cwd=self.dir, stdin=slave,
                             stdout=subprocess.PIPE if piped else slave, stderr=slave, start_new_session=True,
                             preexec_fn=row.preexec)
        try:
            shown = b""
            if piped:
                read_until(p.stdout.fileno(), PARTIAL + b"a line")
                p.stdout.close()
            elif row.action is not None:
                shown = read_until(master, READY.replace(b"\n", b"\r\n"))
                self.assertFalse(settings(slave)[LFLAG] & termios.ICANON, "not raw while running")
                row.action(p, master)
            deadline = time.monotonic() + WAIT
            while p.poll() is None and time.monotonic() < deadline:
                if select.select([master], [], [], 0.1)[0]:
                    shown += os.read(master, 4096)
            status = p.wait(timeout=WAIT)
            shown += drain(master)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.assertEqual(settings(slave), before, "terminal settings not restored")
        shown = shown.replace(b"\r\n", b"\n")
        if target.EMULATOR:
            shown = QEMU_LINE.sub(b"", shown)
        return status, shown

    def test_endings(self):
        for row in rows():
            with self.subTest(row.name):
                status, shown = self.run_row(row)
                m = re.fullmatch(row.shows, shown, re.S)
                self.assertTrue(m, shown)
                if row.ends == "fault":
                    self.assertIn(-status, (signal.SIGSEGV, signal.SIGILL, signal.SIGBUS, signal.SIGTRAP))
                else:
                    self.assertEqual(status, row.ends)
                if row.file:
                    self.assertEqual(self.read("out.txt"), FILE_TEXT)
                if row.function:
                    start, end = function_range(row.function)
                    self.assertTrue(start <= int(m["offset"], 16) < end, m["offset"])
                    self.assertEqual(m["function"].decode(), row.function[:SHOWN_OF_A_NAME])
                    self.assertEqual(int(m["offset"], 16) - start, int(m["within"], 16))
                    if target.ARCH == "arm" and row.function == "null_write":
                        self.assertEqual(m["caller"], b"_start")


class HostCode(HostTest):
    def test_a_fault_with_no_program_running(self):
        # The host's own code, before or between programs: the report says
        # so, and what the streams hold still goes out; but not from a
        # stream whose record claims more pending bytes than its buffer holds.
        for args in (["fault"], ["fault", "damaged"]):
            with self.subTest(args=args):
                p = subprocess.run(target.command(target.test_program("libc_driver"), *args), cwd=self.dir,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT)
                stderr = QEMU_LINE.sub(b"", p.stderr) if target.EMULATOR else p.stderr
                self.assertRegex(stderr, rb"\Atosk: signal 11 \(SIGSEGV\) in tosk at 0x[0-9a-f]+, "
                                         rb"fault address 0x0\n\Z")
                self.assertEqual(p.returncode, -signal.SIGSEGV)
                self.assertEqual(p.stdout, b"partial")
                self.assertEqual(self.read("fault.txt"), b"written before the fault\n")
        self.assertEqual(self.read("damaged.txt"), b"")

    def test_a_stop_between_programs(self):
        # Once a program has run and returned, the report names none: here
        # at the pause after the commands, on the terminal.
        self.guests("result.exe")
        self.command_file("toskauto.cmd", b"result.exe exit 3\n")
        master, slave = open_terminal(self)
        p = subprocess.Popen(target.command(TOSK), cwd=self.dir, stdin=slave, stdout=slave, stderr=slave,
                             start_new_session=True)
        try:
            shown = read_until(master, PAUSE.replace(b"\n", b"\r\n"))
            p.send_signal(signal.SIGTERM)
            status = p.wait(timeout=WAIT)
            shown += drain(master)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.assertEqual(shown.replace(b"\r\n", b"\n"), START + ABOUT + b"return from called program is 3\n"
                         + ANOTHER + PAUSE + b"tosk: stopped by signal 15 (SIGTERM)\n")
        self.assertEqual(status, -signal.SIGTERM)


class StandardStreamBuffers(HostTest):
    def test_a_finished_programs_buffer_is_not_used_again(self):
        # The first program leaves a line in standard output's buffer, which
        # lies in its own memory; the next one finds its bss untouched. Then
        # the same for standard input, whose unread input goes on to the next.
        self.guests("raw_endings.exe")
        self.command_file("toskauto.shl", b"raw_endings.exe lend-out\nraw_endings.exe after\n"
                                          b"raw_endings.exe lend-in\nraw_endings.exe after\n")
        run = self.tosk(input=b"abcdefgh\nsecond line\n")
        ran = [b"held in the guest's buffer\n", b"abcdefgh\nbss clean, then [abcdefgh\n]\n",
               b"read s\n", b"econd line\nbss clean, then [econd line\n]\n"]
        self.assertRun(run, START + b"".join(ABOUT + out + b"return from called program is 0\n"
                                            b"enter another command, enter to exit\n" for out in ran)
                       + b"tosk exiting\n", 0)

    def test_a_lent_buffer_given_back_keeps_its_stream_as_it_was(self):
        # Standard output, lent a buffer with line buffering, is line-buffered
        # again once the program is gone: its next line comes before one on
        # standard error. A file whose buffer lay in the program's memory has
        # its line by then, before the next program takes that memory.
        self.guests("raw_endings.exe")
        self.command_file("toskauto.shl", b"raw_endings.exe lend-line\nraw_endings.exe both\n"
                                          b"raw_endings.exe lend-file\nraw_endings.exe after\n")
        run = self.tosk(stderr=subprocess.STDOUT)
        ran = [b"held in the guest's buffer\n", b"to standard output\nto standard error\n", b"",
               b"bss clean, then [(end of input)]\n"]
        self.assertRun(run, START + b"".join(ABOUT + out + b"return from called program is 0\n"
                                            b"enter another command, enter to exit\n" for out in ran)
                       + b"tosk exiting\n", 0, None)
        self.assertEqual(self.read("lent.txt"), b"held in the guest's buffer\n")


if __name__ == "__main__":
    unittest.main()
