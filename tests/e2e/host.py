"""Running the real tosk on guests built by tosk-cc (build/<arch>/guests/),
each test in a scratch directory of its own that is the host's current
directory, and the host's messages as it prints them."""
import os
import select
import shutil
import subprocess
import tempfile
import termios
import unittest

import target

TOSK = os.path.join(target.BUILD, "tosk")
GUESTS = os.path.join(target.BUILD, "guests")
WAIT = 30  # seconds for one run; generous for qemu on a loaded machine

START = b"\ntosk starting\n"
CONSOLE = b"enter commands, press enter to exit\n"
LOAD_FAILED = b"failed to load executable\n"
ABOUT = b"about to execute program\n"
ANOTHER = b"enter another command, enter to exit\n"
PAUSE = b"press enter to exit\n"
EXITING = b"tosk exiting\n"
USAGE = (b"usage: tosk [options] <prog> [single parm]\n"
         b"allows execution of non-standard executables\n"
         b"if no parameters are given and toskauto.cmd is given,\n"
         b"commands are read, executed and there will be a pause\n"
         b"otherwise, toskauto.shl is looked for, and there will be\n"
         b"no pause, because it is assumed to be a shell\n"
         b"valid options are -quiet and -shell\n"
         b"e.g. tosk -shell kral.exe mx2210.vhd\n"
         b"e.g. tosk tolva.exe\n")

def echoed(line):
    """What standard output shows of a line that fgets read from standard
    input: console line input echoes it, pipes and files included."""
    return line


def returned(result):
    return b"return from called program is %d\n" % result


def ran(output, result, quiet=False):
    """A command that loaded: the guest's output between the host's two messages."""
    return ABOUT + output + (b"" if quiet else returned(result))


def slots_run(command, quiet=False):
    """What raw_slots.exe prints for a command buffer holding `command`, and its result."""
    output = b"slot 1: 24000000\nnull slots: 2 27 28 85\nslot 3: [%s]\n" % command
    return ran(output, len(command), quiet)


class HostTest(unittest.TestCase):
    """A scratch directory with copies of the guests that a test names."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-host-")
        self.addCleanup(shutil.rmtree, self.dir)

    def guests(self, *names):
        for name in names:
            shutil.copy(os.path.join(GUESTS, name), self.dir)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def command_file(self, name, text):
        """Makes `name` (toskauto.cmd or toskauto.shl) the only automatic command file."""
        for f in ("toskauto.cmd", "toskauto.shl"):
            if os.path.exists(os.path.join(self.dir, f)):
                os.remove(os.path.join(self.dir, f))
        self.write(name, text)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def tosk(self, *args, input=b"", stdin=None, stderr=subprocess.PIPE):
        """Runs tosk to its end: standard input from `stdin` (an open file) or a
        pipe holding `input`. Returns the CompletedProcess."""
        if stdin is not None:
            input = None
        return subprocess.run(target.command(TOSK, *args), cwd=self.dir, input=input,
                              stdin=stdin, stdout=subprocess.PIPE, stderr=stderr, timeout=WAIT)

    def assertRun(self, run, stdout, status, stderr=b""):
        self.assertEqual(run.stdout, stdout)
        self.assertEqual(run.returncode, status)
        if run.stderr is not None:
            self.assertEqual(run.stderr, stderr)


def read_until(fd, marker, seen=b""):
    """Reads from `fd` until `marker` has arrived; returns everything read."""
    while marker not in seen:
        ready, _, _ = select.select([fd], [], [], WAIT)
        if not ready:
            raise AssertionError(f"{marker!r} did not arrive; got {seen!r}")
        chunk = os.read(fd, 4096)
        if not chunk:
            raise AssertionError(f"output ended before {marker!r}; got {seen!r}")
        seen += chunk
    return seen


# The terminal: the flag words of termios.tcgetattr's list, and what raw mode clears.
IFLAG, OFLAG, CFLAG, LFLAG, CC = 0, 1, 2, 3, 6
RAW_IFLAG_OFF = termios.IXON
RAW_LFLAG_OFF = termios.ISIG | termios.ICANON | termios.ECHO | termios.ECHONL


def settings(fd):
    """The terminal settings, with the control characters as numbers (Python
    gives VMIN and VTIME as numbers only outside canonical mode)."""
    s = termios.tcgetattr(fd)
    s[CC] = [c if isinstance(c, int) else c[0] for c in s[CC]]
    return s


def raw(s):
    r = list(s)
    r[IFLAG] &= ~RAW_IFLAG_OFF
    r[LFLAG] &= ~RAW_LFLAG_OFF
    return r


def open_terminal(test):
    """A new pseudo-terminal, closed when the test ends: (master, slave).
    Every flag that start-up clears is set to begin with, and a few others
    besides that must survive."""
    master, slave = os.openpty()
    test.addCleanup(os.close, master)
    test.addCleanup(os.close, slave)
    s = termios.tcgetattr(slave)
    s[IFLAG] |= termios.IXON | termios.IXOFF | termios.IMAXBEL
    s[LFLAG] |= RAW_LFLAG_OFF | termios.ECHOE | termios.IEXTEN
    termios.tcsetattr(slave, termios.TCSANOW, s)
    return master, slave
