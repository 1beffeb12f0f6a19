"""Flush points of the standard streams, seen from the other end of their
pipes, and text-mode input from a pipe written in parts."""
import os
import select
import subprocess
import time
import unittest

import target

DRIVER = target.test_program("stdio_driver")
WAIT = 20  # seconds; generous for qemu


def drain(fd):
    """Everything the pipe holds now, without waiting for more."""
    data = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except BlockingIOError:
            return data
        if not chunk:
            return data
        data += chunk


class Session:
    """Runs the driver with the given steps. At each pause step ("p") the
    driver signals on the sync pipe; `arrived` then collects what has reached
    its standard output and error so far and lets it go on."""

    def __init__(self, *steps):
        sync_r, sync_w = os.pipe()
        self.sync = sync_r
        self.proc = subprocess.Popen(target.command(DRIVER, sync_w, *steps), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     pass_fds=(sync_w,))
        os.close(sync_w)
        for f in (self.proc.stdout, self.proc.stderr):
            os.set_blocking(f.fileno(), False)
        self.out = self.err = b""

    def _collect(self):
        self.out += drain(self.proc.stdout.fileno())
        self.err += drain(self.proc.stderr.fileno())

    def arrived(self):
        ready, _, _ = select.select([self.sync], [], [], WAIT)
        assert ready and os.read(self.sync, 1) == b"p", "driver did not reach its pause"
        self._collect()
        result = (self.out, self.err)
        self.proc.stdin.write(b"c")
        self.proc.stdin.flush()
        return result

    def finish(self):
        """Waits for the end; returns everything that arrived and the exit status."""
        self.proc.stdin.close()
        code = self.proc.wait(WAIT)
        for f in (self.proc.stdout, self.proc.stderr):
            os.set_blocking(f.fileno(), True)
        self.out += self.proc.stdout.read()
        self.err += self.proc.stderr.read()
        self.proc.stdout.close()
        self.proc.stderr.close()
        os.close(self.sync)
        return self.out, self.err, code


class LineBuffering(unittest.TestCase):
    def test_flush_points_of_stdout_and_stderr(self):
        # The same steps on either stream; the other stays silent.
        for letter, pick in (("o", lambda out, err: (out, err)), ("e", lambda out, err: (err, out))):
            with self.subTest(stream=letter):
                s = Session(letter + "ab", "p", letter + "cd\nef", "p", letter + "g\n", "p",
                            letter + "h", "f" + letter, "p", letter + "ij", "x0")
                expected = [b"", b"abcd\n", b"abcd\nefg\n", b"abcd\nefg\nh"]
                for want in expected:
                    mine, others = pick(*s.arrived())
                    self.assertEqual(mine, want)
                    self.assertEqual(others, b"")
                out, err, code = s.finish()
                self.assertEqual(pick(out, err), (b"abcd\nefg\nhij", b""))
                self.assertEqual(code, 0)

    def test_buffer_of_6144_bytes(self):
        s = Session("r6143", "p", "r1", "p", "r1", "p", "r7000", "p", "x0")
        self.assertEqual(len(s.arrived()[0]), 0)
        self.assertEqual(len(s.arrived()[0]), 0)          # 6144 fit
        self.assertEqual(len(s.arrived()[0]), 6144)       # the full buffer went out
        # 7,000 more: the buffer is filled and goes out, and 857 bytes wait.
        self.assertEqual(len(s.arrived()[0]), 6144 + 6144)
        out, _, _ = s.finish()
        self.assertEqual(out, b"x" * 13145)

    def test_exit_and_fflush_all_send_both(self):
        s = Session("oa", "eb", "fa", "p", "oc", "ed", "x3")
        self.assertEqual(s.arrived(), (b"a", b"b"))
        self.assertEqual(s.finish(), (b"ac", b"bd", 3))

    def test_unbuffered_goes_straight_out(self):
        s = Session("oa", "n", "p", "ob", "p", "x0")
        self.assertEqual(s.arrived()[0], b"a")  # pending output went out at the switch
        self.assertEqual(s.arrived()[0], b"ab")
        s.finish()


class TextInput(unittest.TestCase):
    def test_cr_lf_split_across_pipe_writes(self):
        s = Session("g", "g", "g", "x0")
        s.proc.stdin.write(b"ab\r")
        s.proc.stdin.flush()
        time.sleep(0.2)  # the driver reads the CR alone
        s.proc.stdin.write(b"\ncd\r\r\nx\r")
        out, err, code = s.finish()
        # A lone CR stays a CR, at the end of input as well. Standard output
        # carries line input's echo of what was delivered; the lines go to
        # standard error, the last one with the newline that line input adds
        # at the end of input.
        self.assertEqual(out, b"ab\ncd\r\nx\r")
        self.assertEqual((err, code), (b"ab\ncd\r\nx\r\n", 0))


if __name__ == "__main__":
    unittest.main()
