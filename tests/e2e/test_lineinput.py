"""Console line input: fgets on standard input echoes, erases and ends lines
itself under the raw terminal. The driver runs on the slave side of a real
pseudo-terminal; keys are typed on the master side, where the echo is read
back byte by byte, while the driver reports its results on a pipe."""
import fcntl
import os
import select
import struct
import subprocess
import tempfile
import termios
import unittest

import target

DRIVER = target.test_program("lineinput_driver")
WAIT = 20     # seconds for anything that must come; generous for qemu on a loaded machine
QUIET = 0.3   # seconds in which something that must not come would show up

# The Enter key sends a CR, which the terminal's ICRNL (left as found) turns
# into the newline that line input reads. Line input echoes that newline as
# the one byte 10 (as the tests without a terminal show); the terminal's output
# processing (ONLCR, left as found) puts it on the screen as CR LF, which is
# what the user sees and what the master side reads.
ENTER = b"\r"
NEWLINE = b"\r\n"
ERASE = b"\b \b"
BS, DEL = b"\b", b"\x7f"


# The dialogue of a case, in order:
def typed(key, echo=b""):
    """type a key; echo is what must reach the screen for it before the next
    key is typed (a key that echoes nothing shows that by what follows it)"""
    return ("type", key, echo)


def shown(echo):
    """wait for echo of keys typed earlier"""
    return ("type", b"", echo)


def ahead(keys):
    """type keys at once while the driver waits, and wait until the terminal holds them"""
    return ("ahead", keys)


def fgets_result(data):
    """how the driver reports what fgets gave: the line, or None for a null pointer"""
    return "fgets " + ("null" if data is None else data.hex())


def line(data):
    """the driver's next report: the result of fgets"""
    return ("report", fgets_result(data))


def char(c):
    """the driver's next report: the result of fgetc"""
    return ("report", "fgetc %02x" % c)


def said(what):
    """the driver's next report: a step without a result ("ungetc", "prompt", "wait")"""
    return ("report", what)


GO = ("go",)          # let the driver go on from its wait step
SILENT = ("quiet",)   # nothing reaches the screen for a while
HANGUP = ("hangup",)  # the terminal goes away: end of input

CONTROL = b"\x03\x04\x11\x13\x1a\x1c\x15\x17"  # Ctrl-C, D, Q, S, Z, \, U, W

# name, driver steps, dialogue. Every echo is exact: after the driver has
# ended, nothing may have reached the screen beyond what the dialogue shows.
CASES = [
    ("backspace erases the last character", ["fgets:600"],
     [typed(b"a", b"a"), typed(b"b", b"b"), typed(BS, ERASE), typed(b"c", b"c"),
      typed(ENTER, NEWLINE), line(b"ac\n")]),
    ("delete erases, but never past the start of the line", ["fgets:600"],
     [typed(b"a", b"a"), typed(DEL, ERASE), typed(DEL), typed(BS), typed(b"x", b"x"),
      typed(ENTER, NEWLINE), line(b"x\n")]),
    ("erasing never reaches into an earlier line", ["fgets:600", "fgets:600"],
     [typed(b"a", b"a"), typed(ENTER, NEWLINE), line(b"a\n"),
      typed(BS), typed(DEL), typed(b"x", b"x"), typed(ENTER, NEWLINE), line(b"x\n")]),
    ("n = 4 returns three letters at once, the next call the rest", ["fgets:4", "fgets:4"],
     [typed(b"a", b"a"), typed(b"b", b"b"), typed(b"c", b"c"), line(b"abc"),
      typed(b"d", b"d"), typed(b"e", b"e"), typed(b"f", b"f"), line(b"def")]),
    ("n = 4, two letters and Enter", ["fgets:4"],
     [typed(b"a", b"a"), typed(b"b", b"b"), typed(ENTER, NEWLINE), line(b"ab\n")]),
    ("n = 3, two letters, returned without Enter", ["fgets:3"],
     [typed(b"a", b"a"), typed(b"b", b"b"), line(b"ab")]),
    ("n = 2, one character, or a newline alone", ["fgets:2", "fgets:2"],
     [typed(b"a", b"a"), line(b"a"), typed(ENTER, NEWLINE), line(b"\n")]),
    ("n = 1 and n = 0 read nothing", ["wait", "fgets:1", "fgets:0", "fgetc"],
     [said("wait"), ahead(b"z"), GO, line(b""), line(None), char(ord("z"))]),
    ("end of input at once", ["fgets:600", "fgets:600"],
     [HANGUP, line(None), line(None)]),
    ("end of input after two letters adds the newline", ["fgets:600", "fgets:600"],
     [typed(b"a", b"a"), typed(b"b", b"b"), HANGUP, line(b"ab\n"), line(None)]),
    ("a pushed-back character begins the line unechoed", ["ungetc:x", "fgets:600"],
     [said("ungetc"), typed(b"y", b"y"), typed(ENTER, NEWLINE), line(b"xy\n")]),
    ("backspace erases a pushed-back character", ["ungetc:x", "fgets:600"],
     [said("ungetc"), typed(BS, ERASE), typed(b"y", b"y"), typed(ENTER, NEWLINE), line(b"y\n")]),
    ("Ctrl-C and the other control keys are plain characters", ["fgets:600", "fgets:600"],
     [*(typed(bytes([c]), bytes([c])) for c in CONTROL), typed(ENTER, NEWLINE), line(CONTROL + b"\n"),
      typed(b"q", b"q"), typed(ENTER, NEWLINE), line(b"q\n")]),
    ("fgetc delivers a backspace raw and unechoed", ["fgetc", "fgets:600"],
     [typed(BS), char(8), typed(b"x", b"x"), typed(ENTER, NEWLINE), line(b"x\n")]),
    ("of two pasted lines the second waits unechoed for the next call",
     ["wait", "fgets:600", "prompt:>", "fgets:600"],
     [said("wait"), ahead(b"one" + ENTER + b"two" + ENTER), GO, shown(b"one" + NEWLINE), line(b"one\n"),
      said("prompt"), shown(b">two" + NEWLINE), line(b"two\n")]),
    ("a prompt without newline goes out with the first echo", ["prompt:Name? ", "fgets:600"],
     [said("prompt"), SILENT, typed(b"a", b"Name? a"), typed(ENTER, NEWLINE), line(b"a\n")]),
]

RAW_IFLAG = termios.IXON
RAW_LFLAG = termios.ISIG | termios.ICANON | termios.ECHO | termios.ECHONL


def settings(fd):
    """The terminal's settings; control characters as numbers whatever the mode
    (Python gives VMIN and VTIME as numbers only while ICANON is clear)."""
    attrs = termios.tcgetattr(fd)
    attrs[6] = [c if isinstance(c, int) else ord(c) for c in attrs[6]]
    return attrs


class Terminal:
    """The driver on the slave side of a new pseudo-terminal, which starts in
    the usual cooked settings; the test holds the master side."""

    def __init__(self, test, *steps):
        self.test = test
        self.master, self.slave = os.openpty()
        attrs = termios.tcgetattr(self.slave)
        attrs[0] |= termios.ICRNL | RAW_IFLAG
        attrs[1] |= termios.OPOST | termios.ONLCR
        attrs[3] |= termios.IEXTEN | RAW_LFLAG
        termios.tcsetattr(self.slave, termios.TCSANOW, attrs)
        self.before = settings(self.slave)
        control, self.control = os.pipe()
        self.reports, report_w = os.pipe()
        self.proc = subprocess.Popen(target.command(DRIVER, control, *steps), stdin=self.slave,
                                     stdout=self.slave, stderr=report_w, pass_fds=(control,))
        os.close(control)
        os.close(report_w)
        self.screen = b""   # everything read from the master so far
        self.seen = 0       # how much of it the dialogue has accounted for
        self.pending = b""  # report bytes not yet taken as lines
        self.expect_report("ready")
        self.during = settings(self.slave)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for name in ("master", "slave", "control", "reports"):
            self._close(name)

    def _close(self, name):
        """Closes a descriptor once; its number may belong to someone else afterwards."""
        fd = getattr(self, name)
        if fd is not None:
            os.close(fd)
            setattr(self, name, None)

    def _readable(self, fd, timeout):
        return bool(select.select([fd], [], [], timeout)[0])

    def _read_screen(self, timeout):
        """Reads what the master holds; False when nothing came in time or the slave side is closed."""
        if not self._readable(self.master, timeout):
            return False
        try:
            data = os.read(self.master, 4096)
        except OSError:  # EIO: no slave side left
            return False
        self.screen += data
        return bool(data)

    def expect_echo(self, echo):
        while len(self.screen) - self.seen < len(echo) and self._read_screen(WAIT):
            pass
        got = self.screen[self.seen:self.seen + len(echo)]
        self.seen += len(echo)
        self.test.assertEqual(got, echo, "echo")

    def expect_report(self, want):
        while b"\n" not in self.pending:
            self.test.assertTrue(self._readable(self.reports, WAIT), f"no report {want!r}")
            data = os.read(self.reports, 4096)
            self.test.assertTrue(data, f"driver ended before reporting {want!r}")
            self.pending += data
        got, self.pending = self.pending.split(b"\n", 1)
        self.test.assertEqual(got.decode(), want)

    def queued(self):
        """Bytes the terminal holds for the driver's next read."""
        return struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]

    def play(self, dialogue):
        for action in dialogue:
            kind, *args = action
            if kind == "type":
                key, echo = args
                if key:
                    os.write(self.master, key)
                self.expect_echo(echo)
            elif kind == "ahead":
                os.write(self.master, args[0])
                self._poll(lambda: self.queued() == len(args[0]), "typed-ahead keys in the terminal")
            elif kind == "report":
                self.expect_report(args[0])
            elif kind == "go":
                os.write(self.control, b"g")
            elif kind == "quiet":
                self.test.assertFalse(self._read_screen(QUIET), f"screen shows {self.screen[self.seen:]!r}")
            elif kind == "hangup":
                self._close("master")

    def _poll(self, condition, what):
        for _ in range(int(WAIT / 0.01)):
            if condition():
                return
            select.select([], [], [], 0.01)
        self.test.fail(f"timed out waiting for {what}")

    def finish(self):
        """Waits for the driver's end and checks that nothing beyond the
        dialogue reached the screen or the reports; returns the terminal
        settings left behind (None after a hang-up)."""
        code = self.proc.wait(WAIT)
        self.test.assertEqual(code, 0, "exit status")
        after = None
        if self.master is not None:
            after = settings(self.slave)
            self._close("slave")  # the master now reads to the end, then EIO
            while self._read_screen(WAIT):
                pass
            self.test.assertEqual(self.screen[self.seen:], b"", "echo beyond the dialogue")
        rest = self.pending
        while data := os.read(self.reports, 4096):
            rest += data
        self.test.assertEqual(rest, b"", "reports beyond the dialogue")
        return after


class LineInputOnTerminal(unittest.TestCase):
    def session(self, *steps):
        t = Terminal(self, *steps)
        self.addCleanup(t.close)
        return t

    def test_cases(self):
        for name, steps, dialogue in CASES:
            with self.subTest(name):
                t = self.session(*steps)
                t.play(dialogue)
                t.finish()

    def test_terminal_raw_while_running_and_restored_after(self):
        t = self.session("fgets:600")
        before, during = t.before, t.during
        self.assertTrue(before[0] & RAW_IFLAG and before[3] & RAW_LFLAG == RAW_LFLAG)
        raw = list(before)
        raw[0] &= ~RAW_IFLAG
        raw[3] &= ~RAW_LFLAG
        # Only the raw-input flags change: ICRNL, the output flags, VMIN and VTIME stay as found.
        self.assertEqual(during, raw)
        t.play([typed(b"a", b"a"), typed(ENTER, NEWLINE), line(b"a\n")])
        self.assertEqual(t.finish(), before)


class LineInputWithoutTerminal(unittest.TestCase):
    """Standard input from a file or a pipe: the same line input, with every
    character echoed to standard output."""

    def run_driver(self, source, data, steps):
        if source == "pipe":
            p = target.run(DRIVER, "-", *steps, input=data)
        else:
            with tempfile.TemporaryFile() as f:
                f.write(data)
                f.seek(0)
                p = subprocess.run(target.command(DRIVER, "-", *steps), stdin=f, timeout=60,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(p.returncode, 0)
        return p.stdout, p.stderr.decode().splitlines()

    def test_lines_echoed(self):
        # A CR LF line comes back, and is echoed, with the newline alone; the
        # last line, cut by the end of input, gets a newline added.
        data = b"one\r\ntwo\n\t\xe9\x1b[A\nab"
        lines = [b"one\n", b"two\n", b"\t\xe9\x1b[A\n", b"ab\n", None]
        for source in ("file", "pipe"):
            with self.subTest(source):
                out, reports = self.run_driver(source, data, ["fgets:600"] * len(lines))
                self.assertEqual(reports, ["ready"] + [fgets_result(x) for x in lines])
                self.assertEqual(out, b"one\ntwo\n\t\xe9\x1b[A\nab")

    def test_end_of_input_at_once(self):
        for source in ("file", "pipe"):
            with self.subTest(source):
                out, reports = self.run_driver(source, b"", ["fgets:600", "fgetc"])
                self.assertEqual(reports, ["ready", fgets_result(None), "fgetc eof"])
                self.assertEqual(out, b"")


if __name__ == "__main__":
    unittest.main()
