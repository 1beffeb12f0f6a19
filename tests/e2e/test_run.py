"""tosk-run as a script uses it: argument vectors that reach the guest's
argv unchanged, the guest's result as the exit status, standard output with
nothing but the guest's, and every refusal on standard error as
"tosk-run: prog.exe: cause" with its status; standard streams as a Unix
program's, and the heap that --heap sizes."""
import os
import re
import shutil
import signal
import subprocess
import unittest

import target
from aout import image, words
from host import GUESTS, WAIT, HostTest, open_terminal, read_until
from test_loader import failures

RUN = os.path.join(target.BUILD, "tosk-run")
USAGE = (b"usage: tosk-run [--trace[=FILE] | --profile[=FILE] [--profile-format=flat|folded]\n"
         b"                [--profile-rate=HZ]] [--heap SIZE] [--] prog.exe [arg ...]\n"
         b"       tosk-run --binfmt | --help | --version\n")
with open(os.path.join(target.ROOT, "VERSION")) as f:
    VERSION = f.read().strip()

# What tosk-run says for each of tosk's loader messages (test_loader's table).
CAUSES = {
    "a.out ZMAGIC is not supported": "an a.out ZMAGIC program: only OMAGIC programs run",
    "a.out NMAGIC is not supported": "an a.out NMAGIC program: only OMAGIC programs run",
    "a.out QMAGIC is not supported": "an a.out QMAGIC program: only OMAGIC programs run",
    "Error occured while reading A.OUT text": "cut short: its text cannot be read whole",
    "Error occured while reading A.OUT data": "cut short: its data cannot be read whole",
    "Error occured while reading A.OUT text relocations": "cut short: its text relocations cannot be read whole",
    "Error occured while reading A.OUT data relocations": "cut short: its data relocations cannot be read whole",
    "A.OUT program too large for its load area":
        "too large: its text, data and bss do not fit the 5000000-byte program area",
    "A.OUT relocation table has a partial record": "damaged: a relocation table ends in a partial record",
    "A.OUT text relocation outside the program image": "damaged: a text relocation points outside the program",
    "A.OUT data relocation outside the program image": "damaged: a data relocation points outside the program",
    "A.OUT entry point outside the program image": "damaged: its entry point lies outside the program",
}


def expected_argv(program, args):
    """What args.exe prints for its argv."""
    return b"%d" % (len(args) + 1) + b"".join(b" [%s]" % a.encode() for a in [program, *args]) + b"\n"


class RunTest(HostTest):
    def run_(self, *args, **kw):
        kw.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.run(target.command(RUN, *args), cwd=self.dir, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60, **kw)


class ToskRun(RunTest):
    def setUp(self):
        super().setUp()
        self.guests("args.exe", "result.exe", "quit.exe")

    def test_argument_vectors_come_back_unchanged(self):
        many = [f"p{i}" for i in range(1, 50)]
        vectors = [[], [""], ["a b"], ["  "], ["", ""], ['x"y'], ['a"b', "c"], ["tab\tx"], ["-x", "--"],
                   ["ünïcode", "*"], many, ["y" * (643 - len("args.exe "))],
                   ["a b", "", "y" * (643 - len('args.exe "a b" "" '))]]  # the quotes fill the buffer too
        for args in vectors:
            with self.subTest(args=args[:3]):
                p = self.run_("args.exe", *args)
                self.assertEqual((p.stdout, p.stderr), (expected_argv("args.exe", args), b""))
                self.assertEqual(p.returncode, (len(args) + 1) % 256)
        p = self.run_("--", "args.exe", "a")
        self.assertEqual(p.stdout, expected_argv("args.exe", ["a"]))

    def test_vectors_that_cannot_reach_the_guest_are_refused(self):
        quotes = ("cannot be passed: it needs quotes (it is empty, holds a blank or begins with a "
                  "double quote) and holds a double quote")
        cases = [
            (["args.exe", '"q'], f"args.exe: argument 1 {quotes}"),
            (["args.exe", "a", 'b "c'], f"args.exe: argument 2 {quotes}"),
            (["args.exe"] + ["p"] * 50, "args.exe: too many arguments: a guest takes at most 49"),
            (["args.exe", "y" * (644 - len("args.exe "))],
             "args.exe: the command line is too long: a guest's command buffer holds 643 characters"),
            (["args.exe", "a b", "", "y" * (644 - len('args.exe "a b" "" '))],
             "args.exe: the command line is too long: a guest's command buffer holds 643 characters"),
            (["my args.exe"], "my args.exe: a program name with a blank cannot be passed: "
                              "the guest's argv[0] would end at it"),
        ]
        shutil.copy(os.path.join(self.dir, "args.exe"), os.path.join(self.dir, "my args.exe"))
        for args, message in cases:
            with self.subTest(message=message[:40]):
                p = self.run_(*args)
                self.assertEqual((p.stdout, p.stderr), (b"", b"tosk-run: %s\n" % message.encode()))
                self.assertEqual(p.returncode, 2)

    def test_the_guests_result_is_the_exit_status(self):
        cases = [(["return", "0"], 0), (["return", "1"], 1), (["return", "7"], 7), (["return", "255"], 255),
                 (["return", "256"], 0), (["return", "-1"], 255), (["exit", "3"], 3), (["exit", "256"], 0),
                 (["abort"], 1)]
        for args, status in cases:
            with self.subTest(args=args):
                p = self.run_("result.exe", *args)
                self.assertEqual((p.returncode, p.stdout, p.stderr), (status, b"", b""))
        p = self.run_("quit.exe", "42")  # exit from a nested call
        self.assertEqual((p.returncode, p.stdout), (42, b"quitting with 42\n"))

    def test_standard_output_is_the_guests_alone(self):
        p = self.run_("result.exe", "write", "no newline at the end")
        self.assertEqual((p.returncode, p.stdout, p.stderr), (0, b"no newline at the end", b""))

    def test_a_fault_ends_it_by_the_signal_with_a_report(self):
        self.guests("raw_endings.exe")
        # The stream of out.txt lies in the heap: in the pool, or in the
        # mapping of a larger heap, where the report must find it too.
        for heap in ([], ["--heap", "256M"]):
            with self.subTest(heap=heap):
                p = self.run_(*heap, "raw_endings.exe", "null")
                self.assertEqual(p.returncode, -signal.SIGSEGV)
                self.assertRegex(p.stderr, rb"^ready\ntosk-run: raw_endings\.exe: signal 11 \(SIGSEGV\) at 0x[0-9a-f]+ "
                                           rb"\(text\+0x[0-9a-f]+ in null_write\+0x[0-9a-f]+(, called from _start\+0x[0-9a-f]+)?\), "
                                           rb"fault address 0x0\n")
                self.assertEqual(p.stdout, b"partial")
                self.assertEqual(self.read("out.txt")[:5], b"00000")

    def test_each_refusal_names_its_cause(self):
        os.mkdir(os.path.join(self.dir, "subdir"))
        os.mkfifo(os.path.join(self.dir, "fifo.exe"))
        self.write("empty.exe", b"")
        self.write("text.exe", b"#!/bin/sh\necho not a program\n")
        self.write("elf.exe", b"\x7fELF\x01\x01\x01" + bytes(64))
        cases = [("missing.exe", "no such file", 127), ("subdir", "a directory, not a program", 126),
                 ("fifo.exe", "not a regular file", 126), ("empty.exe", "not an a.out OMAGIC program", 126),
                 ("text.exe", "not an a.out OMAGIC program", 126), ("elf.exe", "not an a.out OMAGIC program", 126),
                 ("no/such/dir.exe", "no such file", 127), ("args.exe/x.exe", "no such file", 127)]
        for i, (name, data, message) in enumerate(failures()):
            self.write(f"bad{i}.exe", data)
            cause = ("not enough memory for its relocation tables" if message.startswith("insufficient memory")
                     else CAUSES[message])
            cases.append((f"bad{i}.exe", cause, 126))
        shutil.copy(os.path.join(target.ROOT, "build", target.OTHER, "guests", "args.exe"),
                    os.path.join(self.dir, "foreign.exe"))
        cases.append(("foreign.exe", f"built for {target.OTHER}, and this tosk-run runs {target.ARCH} programs: "
                                     f"run it with tosk-run-{target.OTHER}, or build it with tosk-cc --arch {target.ARCH}",
                      126))
        for name, cause, status in cases:
            with self.subTest(name=name):
                p = self.run_(name)
                self.assertEqual((p.stdout, p.stderr.decode()), (b"", f"tosk-run: {name}: {cause}\n"))
                self.assertEqual(p.returncode, status)

        # A machine type of neither target runs, as tosk runs it.
        program = bytearray(self.read("args.exe"))
        program[2] = 0x2A
        self.write("other.exe", bytes(program))
        p = self.run_("other.exe", "x")
        self.assertEqual((p.returncode, p.stdout), (2, expected_argv("other.exe", ["x"])))

    def test_an_unreadable_file(self):
        if os.geteuid() != 0:
            self.skipTest("the test drops to nobody, which needs root")
        self.write("locked.exe", image(text=words(0)))
        os.chmod(os.path.join(self.dir, "locked.exe"), 0)
        os.chmod(self.dir, 0o755)
        run = shutil.copy(RUN, os.path.join(self.dir, "tosk-run"))
        os.chmod(run, 0o755)

        def nobody():
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)
        p = subprocess.run(target.command(run, "locked.exe"), cwd=self.dir, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, preexec_fn=nobody, timeout=60)
        self.assertEqual((p.returncode, p.stderr), (126, b"tosk-run: locked.exe: permission denied\n"))

    def test_options(self):
        p = self.run_("--help")
        self.assertEqual((p.returncode, p.stderr), (0, b""))
        self.assertTrue(p.stdout.startswith(USAGE + b"\n"))
        self.assertIn(b"--binfmt", p.stdout)
        p = self.run_("--version")
        self.assertEqual((p.returncode, p.stdout), (0, b"tosk-run %s (%s)\n" % (VERSION.encode(),
                                                                              target.ARCH.encode())))
        for args, first in ((["--frob", "args.exe"], b"tosk-run: unknown option --frob\n"),
                            (["-q", "args.exe"], b"tosk-run: unknown option -q\n"),
                            (["--help", "args.exe"], b"tosk-run: --help takes no arguments\n"),
                            ([], b"tosk-run: no program named\n"), (["--"], b"tosk-run: no program named\n")):
            with self.subTest(args=args):
                p = self.run_(*args)
                self.assertEqual((p.returncode, p.stdout, p.stderr), (2, b"", first + USAGE))

    def test_binfmt_line(self):
        p = self.run_("--binfmt")
        self.assertEqual(p.returncode, 0)
        line = b":tosk-%s:M::\\x07\\x01\\x%02x\\x00:\\xff\\xff\\xff\\x00:%s:\n" % (
            target.ARCH.encode(), target.MACHINE[target.ARCH], os.path.realpath(RUN).encode())
        self.assertEqual(p.stdout, line)
        # binfmt_misc's own reading of it: the magic is the first four bytes
        # of this target's images, the flags byte masked out.
        magic = bytes.fromhex(re.search(rb"::((?:\\x..){4}):", p.stdout)[1].replace(b"\\x", b"").decode())
        with open(os.path.join(GUESTS, "args.exe"), "rb") as f:
            self.assertEqual(f.read(3), magic[:3])


LINES = b"".join(b"%d\n" % i for i in range(1000))
assert len(LINES) <= 4096  # one packet of a packet-mode pipe holds it (PIPE_BUF)


class Streams(RunTest):
    """Standard output fully buffered unless it is a terminal, and standard
    input and output binary unless they are terminals."""

    def setUp(self):
        super().setUp()
        self.guests("stdstreams.exe")

    def writes(self, how, end=None):
        """Runs "stdstreams.exe lines 1000 HOW" with standard output into a
        pipe in packet mode, where each write arrives as a read of its own
        (up to 4096 bytes); `end`, a signal, is sent once the guest is ready.
        Returns the writes and the status."""
        r, w = os.pipe2(os.O_DIRECT)
        p = subprocess.Popen(target.command(RUN, "stdstreams.exe", "lines", 1000, how), cwd=self.dir,
                             stdin=subprocess.PIPE, stdout=w, stderr=subprocess.PIPE)
        os.close(w)
        with p, open(r, "rb", buffering=0) as out:
            if end:
                read_until(p.stderr.fileno(), b"ready\n")
                p.send_signal(end)
            writes = list(iter(lambda: out.read(65536), b""))
            p.stdin.close()
            return writes, p.wait(WAIT)

    def test_a_thousand_lines_are_one_write_however_the_guest_ends(self):
        ends = [("return", None, 0), ("exit", None, 3), ("fault", None, -signal.SIGSEGV),
                ("wait", signal.SIGTERM, -signal.SIGTERM)]
        for how, end, status in ends:
            with self.subTest(how=how):
                self.assertEqual(self.writes(how, end), ([LINES], status))

    def test_a_terminal_gets_each_line_at_once(self):
        # Standard input is a pipe, so nothing but line buffering sends a
        # line before the guest blocks reading the next.
        master, slave = open_terminal(self)
        p = subprocess.Popen(target.command(RUN, "stdstreams.exe", "echo"), cwd=self.dir,
                             stdin=subprocess.PIPE, stdout=slave, stderr=subprocess.PIPE)
        with p:
            seen = b""
            for line in (b"one\n", b"two\n"):
                p.stdin.write(line)
                p.stdin.flush()
                seen = read_until(master, line.replace(b"\n", b"\r\n"), seen)
            p.stdin.close()
            self.assertEqual(p.wait(WAIT), 0)
        self.assertEqual(seen, b"one\r\ntwo\r\n")

    def test_typed_lines_echo_on_the_terminal_not_into_the_output(self):
        # Standard input and error on a terminal, standard output a pipe:
        # the echo of line input goes to the terminal, the pipe gets only
        # what the guest writes; with no terminal to echo on, nothing.
        for stderr_on_terminal in (True, False):
            with self.subTest(stderr_on_terminal=stderr_on_terminal):
                master, slave = open_terminal(self)
                p = subprocess.Popen(target.command(RUN, "stdstreams.exe", "line"), cwd=self.dir, stdin=slave,
                                     stdout=subprocess.PIPE,
                                     stderr=slave if stderr_on_terminal else subprocess.DEVNULL)
                with p:
                    os.write(master, b"typed\r")
                    out = p.stdout.read()
                    self.assertEqual(p.wait(WAIT), 0)
                if stderr_on_terminal:
                    self.assertIn(b"typed", read_until(master, b"typed"))
                self.assertEqual(out, b"typed\n")

    def test_a_reader_that_goes_ends_it_silently(self):
        # As a program in a pipeline: SIGPIPE, and no report of it.
        r, w = os.pipe()
        os.close(r)
        p = subprocess.Popen(target.command(RUN, "stdstreams.exe", "lines", 100000, "return"), cwd=self.dir,
                             stdin=subprocess.DEVNULL, stdout=w, stderr=subprocess.PIPE)
        os.close(w)
        with p:
            self.assertEqual((p.stderr.read(), p.wait(WAIT)), (b"", -signal.SIGPIPE))

    def test_binary_through_pipes_and_files(self):
        # CR LF pairs split across every read of the guest's buffers, lone
        # CRs, and a CR at the very end.
        data = bytes(range(256)) * 30 + b"\r\n" * 5000 + b"x\r" * 100 + b"\r"
        self.write("in.bin", data)
        with open(os.path.join(self.dir, "in.bin"), "rb") as f:
            p = self.run_("stdstreams.exe", "copy", stdin=f)
        self.assertEqual((p.returncode, p.stdout), (0, data))
        p = self.run_("stdstreams.exe", "copy", input=data, stdin=None)
        self.assertEqual((p.returncode, p.stdout), (0, data))
        # tosk keeps its standard input a text stream.
        p = self.tosk("-shell", "-quiet", "stdstreams.exe", "copy", input=data)
        self.assertEqual(p.returncode, 0)
        self.assertIn(data.replace(b"\r\n", b"\n"), p.stdout)


NOT_A_SIZE = "not a size: give bytes, or a number of KiB, MiB or GiB with K, M or G after it"
BELOW = "below the default heap of 30000000 bytes, which is also the least"
TOO_LARGE = "too large: more than a 32-bit process can address"
NO_ROOM = "not enough memory, or no room for it in the address space"


class Heap(RunTest):
    def setUp(self):
        super().setUp()
        self.guests("heap.exe")

    def test_the_heap_holds_what_its_size_allows(self):
        # heap.exe N takes N MB and writes every page of it. The program
        # area comes from the heap, so a guest that runs at all under a
        # larger heap runs from the mapping: it is executable.
        cases = [([], 20, 0), ([], 25, 1), ([], 40, 1),  # 25 MB: just past what the default leaves
                 (["--heap", "30000000"], 40, 1),
                 (["--heap", "30965756"], 25, 0),  # the largest heap that the pool holds
                 (["--heap", "30965757"], 25, 0),  # the smallest in a mapping
                 (["--heap", "40000K"], 40, 1),  # the program area takes its share
                 (["--heap", "48000K"], 40, 0), (["--heap", "256M"], 200, 0), (["--heap=256M"], 40, 0)]
        for heap, mb, status in cases:
            with self.subTest(heap=heap, mb=mb):
                p = self.run_(*heap, "heap.exe", mb)
                shown = b"%d MB\n" % mb if status == 0 else b"no %d MB\n" % mb
                self.assertEqual((p.returncode, p.stdout, p.stderr), (status, shown, b""))

    def test_sizes_that_cannot_be_a_heap_are_refused(self):
        cases = [("12Q", NOT_A_SIZE, 2), ("-1", NOT_A_SIZE, 2), ("", NOT_A_SIZE, 2), ("1.5G", NOT_A_SIZE, 2),
                 ("256m", NOT_A_SIZE, 2), ("M", NOT_A_SIZE, 2), ("256MB", NOT_A_SIZE, 2), (" 256M", NOT_A_SIZE, 2),
                 ("0", BELOW, 2), ("29999999", BELOW, 2), ("28M", BELOW, 2),
                 ("4G", TOO_LARGE, 2), ("4194304K", TOO_LARGE, 2), ("4294967296", TOO_LARGE, 2),
                 ("99999999999999999999999", TOO_LARGE, 2), ("17179869184G", TOO_LARGE, 2),
                 ("4294967295", NO_ROOM, 126), ("4095M", NO_ROOM, 126)]
        for size, cause, status in cases:
            with self.subTest(size=size):
                p = self.run_("--heap", size, "heap.exe", 1)
                self.assertEqual((p.returncode, p.stdout, p.stderr.decode()),
                                 (status, b"", f"tosk-run: --heap {size}: {cause}\n"))
        p = self.run_("--heap")
        self.assertEqual((p.returncode, p.stdout, p.stderr), (2, b"", b"tosk-run: --heap needs a size\n" + USAGE))


if __name__ == "__main__":
    unittest.main()
