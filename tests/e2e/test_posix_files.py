"""Files by descriptor, stat and unistd in a guest (tests/guests/posix_files.c)
under tosk-run, each group in an empty directory of its own with the umask
022: the calls that any POSIX system answers alike against the same source
built on the platform's C library, and what is tosk's own (stdio and write
sharing a buffer, the refusals, a FIFO, a terminal) against what it must be."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target
from host import WAIT, open_terminal, read_until

RUN = os.path.join(target.BUILD, "tosk-run")
GUEST = os.path.join(target.BUILD, "guests", "posix_files.exe")
SOURCE = os.path.join(target.ROOT, "tests", "guests", "posix_files.c")


def umask_022():
    os.umask(0o022)


REFUSED = """\
open("private", O_WRONLY | O_CREAT | O_TRUNC, 0600) = -1 ENOTSUP
open("private", O_RDWR | O_CREAT | O_EXCL, 0640) = -1 ENOTSUP
access("private", F_OK) = -1 ENOENT
mkdir("private", 0700) = -1 ENOTSUP
access("private", F_OK) = -1 ENOENT
open("public", O_WRONLY | O_CREAT, 0644) = 3
open("public", O_WRONLY | O_CREAT, 0600) = 4
mkdir("public", 0700) = -1 EEXIST
mkdir("shared", 0755) = 0
access("shared", W_OK) = -1 ENOTSUP
access("shared", X_OK) = 0
open("public", O_RDONLY | 04000) = -1 EINVAL
"""


class PosixFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tosk-posix-")
        self.addCleanup(shutil.rmtree, self.dir)

    def scratch(self):
        return tempfile.mkdtemp(dir=self.dir)

    def run_group(self, group, cwd=None, input=b"", command=None):
        return subprocess.run((command or target.command(RUN, GUEST)) + [group], input=input, cwd=cwd or self.scratch(),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT, preexec_fn=umask_022)

    def test_files_as_the_platforms_c_library(self):
        if not shutil.which("gcc"):
            self.skipTest("no native gcc for the reference build")
        native = os.path.join(self.dir, "posix_files")
        subprocess.run(["gcc", "-O2", "-std=c11", "-Wall", "-Werror", "-o", native, SOURCE], check=True)
        stdin = b"line one\nline two\n"
        want = self.run_group("files", input=stdin, command=[native])
        got = self.run_group("files", input=stdin)
        self.assertEqual((want.stderr, want.returncode), (b"", 0))
        self.assertEqual(got.stderr, b"")
        self.assertEqual(got.stdout.decode(), want.stdout.decode())
        self.assertEqual(got.returncode, 0)

    def test_stdio_and_write_keep_their_order(self):
        # close(2) flushes stderr and leaves it open: the host's, and every program's.
        got = self.run_group("order")
        self.assertEqual(got.stdout, b"one two three\nseven\n")
        self.assertEqual(got.stderr, b"four five\nsix eight\n")

    def test_what_cannot_be_had_is_refused_and_nothing_made(self):
        where = self.scratch()
        got = self.run_group("refused", cwd=where)
        self.assertEqual(got.stdout.decode(), REFUSED)
        self.assertEqual(sorted(os.listdir(where)), ["public", "shared"])
        self.assertEqual(os.stat(os.path.join(where, "public")).st_mode & 0o777, 0o644)

    def test_a_fifo_is_looked_at_without_waiting(self):
        where = self.scratch()
        os.mkfifo(os.path.join(where, "fifo"))
        got = self.run_group("fifo", cwd=where)
        self.assertEqual(got.stdout, b'stat("fifo", &st) = 0\n  fifo: reg 0 dir 0 fifo 1 chr 0\n'
                                     b'access("fifo", R_OK | W_OK) = 0\n')

    def test_a_file_beyond_32_bit_offsets_is_refused(self):
        if target.EMULATOR:
            self.skipTest("the emulator's own 64-bit calls reach the file")
        where = self.scratch()
        with open(os.path.join(where, "big"), "wb") as f:
            f.truncate(3 << 30)  # sparse
        got = self.run_group("big", cwd=where)
        self.assertEqual(got.stdout, b'stat("big", &st) = -1 EOVERFLOW\nopen("big", O_RDONLY) = -1 EOVERFLOW\n')

    def test_a_terminal_and_a_pipe(self):
        # Standard input and output are a pseudo-terminal, standard error a
        # pipe. read gives one typed line (echoed: the terminal is raw, the
        # host edits), the rest of it when the count is short, and 0 for a
        # line that begins with Ctrl-D.
        master, slave = open_terminal(self)
        p = subprocess.Popen(target.command(RUN, GUEST, "terminal"), cwd=self.scratch(), stdin=slave, stdout=slave,
                             stderr=subprocess.PIPE, start_new_session=True)
        try:
            seen = read_until(master, b"ready")
            for typed in (b"hello\n", b"abcdef\n", b"\x04\n"):
                os.write(master, typed)
            seen = read_until(master, b"read(0, buf, sizeof buf) = 0\r\n", seen)
            self.assertEqual(p.wait(WAIT), 0)
        finally:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.assertEqual(p.stderr.read(), b"")
        p.stderr.close()
        lines = seen.decode().replace("\r\n", "\n")
        self.assertEqual(lines, "isatty(0) = 1\nisatty(1) = 1\nisatty(2) = 0 ENOTTY\n"
                                "fstat(0, &st) = 0\n  stdin: reg 0 dir 0 fifo 0 chr 1\nready\n"
                                "hello\nread(0, buf, sizeof buf) = 6\n  [hello\n]\n"
                                "abcread(0, buf, 3) = 3\n  [abc]\n"
                                "def\nread(0, buf, sizeof buf) = 4\n  [def\n]\n"
                                "\x04\nread(0, buf, sizeof buf) = 0\n")


if __name__ == "__main__":
    unittest.main()
