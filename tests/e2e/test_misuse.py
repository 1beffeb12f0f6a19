"""A buggy guest, or an ordinary event from outside, never takes the host
down: one table of runs, each of which must end as a guest's ordinary
ending would, with every byte the guest handed over written.

Each row is a run of the real host in a scratch directory of its own, with
what it must show."""
import os
import re
import shutil
import signal
import struct
import subprocess
import time
import unittest

import target
from host import GUESTS, WAIT, HostTest, read_until

RUN = os.path.join(target.BUILD, "tosk-run")
TINYSH = os.path.join(target.BUILD, "samples", "tinysh.exe")
QEMU_LINE = re.compile(rb"qemu: uncaught target signal \d+ \([^)]*\) - core dumped\n")


def clean(stderr):
    return QEMU_LINE.sub(b"", stderr) if target.EMULATOR else stderr


class Misuse(HostTest):
    def setUp(self):
        super().setUp()
        self.guests("misuse.exe", "raw_endings.exe")

    def start(self, *args, trace=None, **streams):
        """tosk-run on the arguments, its streams as given (pipes by default);
        trace "" traces to standard error, a name to that file."""
        options = [] if trace is None else ["--trace" + (f"={trace}" if trace else "")]
        streams = {"stdin": subprocess.DEVNULL, "stdout": subprocess.PIPE, "stderr": subprocess.PIPE, **streams}
        return subprocess.Popen(target.command(RUN, *options, *args), cwd=self.dir, **streams)

    def finish(self, p, input=None):
        out, err = p.communicate(input, timeout=WAIT)
        return p.returncode, out, clean(err or b"")

    # ---- 1: writes into freed blocks, with and without the free-chunk index

    def heap_writes(self):
        for how in ("uaf-self", "uaf-fill"):
            for blocks, status, out in ((2400, 1, b""), (2000, 0, b"survived 1\n")):
                with self.subTest(how=how, free_chunks=blocks // 2):
                    self.assertEqual(self.finish(self.start("misuse.exe", how, blocks)), (status, out, b""))

    # ---- 2: a signal while a large buffer is flushed to a slow reader

    def signal_during_flush(self):
        p = self.start("misuse.exe", "big-flush")
        read_until(p.stderr.fileno(), b"flushing\n")
        got = b""
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:  # a slow reader: 1 KiB every 50 ms
            time.sleep(0.05)
            got += os.read(p.stdout.fileno(), 1024)
        p.send_signal(signal.SIGTERM)
        status, rest, err = self.finish(p)
        text = bytes(ord("a") + i % 26 for i in range(1000000))
        self.assertEqual((status, len(got + rest)), (-signal.SIGTERM, len(text)))
        self.assertEqual(got + rest, text)
        self.assertEqual(err, b"tosk-run: misuse.exe: stopped by signal 15 (SIGTERM)\n")

    # ---- 3: the image replaced by a FIFO before the guest faults

    def fault_after_fifo(self):
        p = self.start("misuse.exe", "wait-fault", stdin=subprocess.PIPE)
        read_until(p.stderr.fileno(), b"ready\n")
        os.remove(os.path.join(self.dir, "misuse.exe"))
        os.mkfifo(os.path.join(self.dir, "misuse.exe"))
        status, out, err = self.finish(p, b"k")
        self.assertEqual((status, out), (-signal.SIGSEGV, b"partial"))
        self.assertRegex(err, rb"\Atosk-run: misuse\.exe: signal 11 \(SIGSEGV\) at 0x[0-9a-f]+ "
                              rb"\(text\+0x[0-9a-f]+\), fault address 0x0\n\Z")
        self.assertEqual(self.read("out.txt"), b"a line of the file\n")

    # ---- 4: a child of tinysh lends standard output a buffer in its own image

    def buffer_in_a_freed_child(self):
        shutil.copy(TINYSH, self.dir)
        self.write("lend.tsh", b"raw_endings.exe lend-out\nraw_endings.exe after\n")
        status, out, err = self.finish(self.start("tinysh.exe", "lend.tsh"))
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b"> raw_endings.exe lend-out\nheld in the guest's buffer\n", out)
        self.assertIn(b"> raw_endings.exe after\nbss clean, then [(end of input)]\n", out)

    # ---- 5: the trace reads no guest memory that the call does not

    def trace_of_pointers_nowhere(self):
        plain = self.finish(self.start("misuse.exe", "pointers"))
        traced = self.finish(self.start("misuse.exe", "pointers", trace="trace.txt"))
        self.assertEqual(plain, (0, b"pointers: 18 calls\n", b""))
        self.assertEqual(traced, plain)
        trace = self.read("trace.txt").decode()
        for line in ("[2] strncmp(0x10, 0x10, 0) = 0", '[2] strncat("d", 0x10, 0) = "d"',
                     "[2] setvbuf(stderr, 0x10, 3, 0) = 0", "[2] remove(0x10) = -1"):
            self.assertIn(line + "\n", trace)

    # ---- 6: control bytes in a symbol's name

    def control_bytes_in_a_name(self):
        forged = b"\x1b]0;t\x07\n\rAB"  # as long as null_write
        image = bytearray(self.read("raw_endings.exe"))
        text, data, bss, syms, entry, trsize, drsize = struct.unpack_from("<7I", image, 4)
        strings = 32 + text + data + trsize + drsize + syms
        at = image.index(b"\0null_write\0", strings) + 1
        image[at:at + len(forged)] = forged
        self.write("forged.exe", bytes(image))
        status, out, err = self.finish(self.start("forged.exe", "null"))
        self.assertEqual((status, out), (-signal.SIGSEGV, b"partial"))
        self.assertEqual(err.count(b"\n"), 2, err)  # "ready", then the report
        self.assertNotRegex(err, rb"[\x00-\x09\x0b-\x1f\x7f]")
        self.assertIn(rb" in \x1b]0;t\x07\n\rAB+0x", err)

    # ---- 7: standard error's reader gone, standard output to a file

    def broken_standard_error(self):
        r, w = os.pipe()
        os.close(r)
        with open(os.path.join(self.dir, "out.txt"), "wb") as out:
            p = self.start("misuse.exe", "pending", stdout=out, stderr=w)
        os.close(w)
        self.assertEqual((p.wait(timeout=WAIT), self.read("out.txt")), (-signal.SIGPIPE, b"pending"))

        # The trace to a pipe whose reader goes once "pending" waits.
        os.mkfifo(os.path.join(self.dir, "trace"))
        with open(os.path.join(self.dir, "out.txt"), "wb") as out:
            p = self.start("misuse.exe", "pending", trace="trace", stdin=subprocess.PIPE, stdout=out)
        with open(os.path.join(self.dir, "trace"), "rb", buffering=0) as trace:
            read_until(trace.fileno(), b'printf("pending")')
        status, _, _ = self.finish(p, b"k")
        self.assertEqual((status, self.read("out.txt")), (-signal.SIGPIPE, b"pending"))

    # ---- 8: the trace's file fills up

    def trace_to_a_full_device(self):
        plain = self.finish(self.start("misuse.exe", "large-write"))
        traced = self.finish(self.start("misuse.exe", "large-write", trace="/dev/full"))
        self.assertEqual(traced[:2], plain[:2])
        self.assertEqual(traced[2], b"tosk-run: trace: /dev/full: no space left on the device\n" + plain[2])

    # ---- 9: a nested run longjmps back into its parent

    def jump_out_of_a_nested_run(self):
        for how, status in (("jump-return", 0), ("jump-exit", 3)):
            with self.subTest(how=how):
                self.assertEqual(self.finish(self.start("misuse.exe", how)), (status, b"back in the parent\n", b""))
                self.assertEqual(self.read("jump.txt"), b"written before the jump\n")

    def test_a_large_line_buffered_write_keeps_its_tail(self):
        # Standard output of tosk is line-buffered: of 7,000 bytes without a
        # newline, a full buffer's 6,144 go out at once and 856 wait, so a
        # later line on standard error comes between them.
        self.guests("misuse.exe")
        p = subprocess.run(target.command(os.path.join(target.BUILD, "tosk"), "-shell", "misuse.exe", "large-write"),
                           cwd=self.dir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=WAIT)
        self.assertEqual(p.stdout.split(b"about to execute program\n", 1)[1],
                         b"x" * 6144 + b"a line on standard error\n" + b"x" * 856
                         + b"return from called program is 0\ntosk exiting\n")

    ROWS = [heap_writes, signal_during_flush, fault_after_fifo, buffer_in_a_freed_child,
            trace_of_pointers_nowhere, control_bytes_in_a_name, broken_standard_error,
            trace_to_a_full_device, jump_out_of_a_nested_run]

    def test_table(self):
        for row in self.ROWS:
            with self.subTest(row.__name__):
                for name in os.listdir(self.dir):
                    os.remove(os.path.join(self.dir, name))
                self.guests("misuse.exe", "raw_endings.exe")
                row(self)


if __name__ == "__main__":
    unittest.main()
