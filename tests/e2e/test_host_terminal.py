"""The terminal in a real pseudo-terminal: raw while guests run, given its
settings back after every orderly end. The host's standard input, output and
error are the terminal's slave side; the test reads the slave's settings
while raw_nest.exe waits for a key, and again after the process has ended."""
import os
import subprocess
import unittest

from host import TOSK, WAIT, HostTest, open_terminal, raw, read_until, settings
import target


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
    def test_raw_while_running_and_restored_after(self):
        self.guests("raw_nest.exe")
        for action, status in ENDINGS:
            with self.subTest(action=action):
                master, slave = open_terminal(self)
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
