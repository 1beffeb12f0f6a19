"""tosk-run as a script uses it: argument vectors that reach the guest's
argv unchanged, the guest's result as the exit status, standard output with
nothing but the guest's, and every refusal on standard error as
"tosk-run: prog.exe: cause" with its status."""
import os
import re
import shutil
import signal
import subprocess
import unittest

import target
from aout import image, words
from host import GUESTS, HostTest
from test_loader import failures

RUN = os.path.join(target.BUILD, "tosk-run")
OTHER = {"arm": "i386", "i386": "arm"}[target.ARCH]
MACHINE = {"arm": 0x67, "i386": 0x64}
USAGE = (b"usage: tosk-run [--trace[=FILE]] [--] prog.exe [arg ...]\n"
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


class ToskRun(HostTest):
    def setUp(self):
        super().setUp()
        self.guests("args.exe", "result.exe", "quit.exe")

    def run_(self, *args, **kw):
        return subprocess.run(target.command(RUN, *args), cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, **kw)

    def test_argument_vectors_come_back_unchanged(self):
        many = [f"p{i}" for i in range(1, 50)]
        vectors = [[], [""], ["a b"], ["  "], ["", ""], ['x"y'], ['a"b', "c"], ["tab\tx"], ["-x", "--"],
                   ["ünïcode", "*"], many, ["y" * (643 - len("args.exe "))]]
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
        p = self.run_("raw_endings.exe", "null")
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
                 ("no/such/dir.exe", "no such file", 127)]
        for i, (name, data, message) in enumerate(failures()):
            self.write(f"bad{i}.exe", data)
            cause = ("not enough memory for its relocation tables" if message.startswith("insufficient memory")
                     else CAUSES[message])
            cases.append((f"bad{i}.exe", cause, 126))
        shutil.copy(os.path.join(target.ROOT, "build", OTHER, "guests", "args.exe"),
                    os.path.join(self.dir, "foreign.exe"))
        cases.append(("foreign.exe", f"built for {OTHER}, and this tosk-run runs {target.ARCH} programs: "
                                     f"run it with tosk-run-{OTHER}, or build it with tosk-cc --arch {target.ARCH}",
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
            target.ARCH.encode(), MACHINE[target.ARCH], os.path.realpath(RUN).encode())
        self.assertEqual(p.stdout, line)
        # binfmt_misc's own reading of it: the magic is the first four bytes
        # of this target's images, the flags byte masked out.
        magic = bytes.fromhex(re.search(rb"::((?:\\x..){4}):", p.stdout)[1].replace(b"\\x", b"").decode())
        with open(os.path.join(GUESTS, "args.exe"), "rb") as f:
            self.assertEqual(f.read(3), magic[:3])


if __name__ == "__main__":
    unittest.main()
