"""The terminal in a real pseudo-terminal: raw while guests run, given its
settings back after every orderly end. The host's standard input, output and
error are the terminal's slave side; the test reads the slave's settings
while raw_nest.exe waits for a key, and again after the process has ended."""
import os
import subprocess
import termios
import unittest

from host import TOSK, WAIT, HostTest, read_until
import target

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


# How the run ends after the guest has read its key, and the exit status.
ENDINGS = [
    ("wait:top:return5", 0),        # main returns
    ("wait:exit7", 0),              # a nested exit, then main returns
    ("wait:top:exit2", 2),          # exit at depth 1
    ("wait:top:abort", 1),
    ("wait:top:damage", 1),         # heap damage
    ("wait:top:freed-stream", 1),   # heap damage found by the final close
]


class Terminal(HostTest):
    def open_terminal(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        # Every flag that start-up clears is set to begin with, and a few
        # others besides that must survive.
        s = termios.tcgetattr(slave)
        s[IFLAG] |= termios.IXON | termios.IXOFF | termios.IMAXBEL
        s[LFLAG] |= RAW_LFLAG_OFF | termios.ECHOE | termios.IEXTEN
        termios.tcsetattr(slave, termios.TCSANOW, s)
        return master, slave

    def test_raw_while_running_and_restored_after(self):
        self.guests("raw_nest.exe")
        for action, status in ENDINGS:
            with self.subTest(action=action):
                master, slave = self.open_terminal()
                before = settings(slave)
                p = subprocess.Popen(target.command(TOSK, "raw_nest.exe", action), cwd=self.dir,
                                     stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True)
                try:
                    read_until(master, b"ready")
                    self.assertEqual(settings(slave), raw(before))
                    # A key, and Enter for the pause where there is one.
                    os.write(master, b"x\n")
                    self.assertEqual(p.wait(WAIT), status)
                finally:
                    if p.poll() is None:
                        p.kill()
                        p.wait()
                self.assertEqual(settings(slave), before)
                read_until(master, b"read 120")


if __name__ == "__main__":
    unittest.main()
