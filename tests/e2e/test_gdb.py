"""tosk-gdb in batch mode, as a guest author drives it: a breakpoint set by
source line before the run hits in the guest's main, a local prints, the run
goes on to its end, and the guest's status is tosk-gdb's; a program that
tinysh loads itself gets its symbols too; run and start begin the guest;
a fault's signal is the status."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target

TOSKGDB = os.path.join(target.ROOT, "sdk", "tosk-gdb")
TOSKCC = os.path.join(target.ROOT, "sdk", "tosk-cc")
SOURCE = """#include <stdio.h>
static int fault(int *p) { return *p; }
int main(int argc, char **argv)
{
    int total = 0;
    for (int i = 0; i < argc; i++)
        total += i;
    printf("total %d\\n", total);
    return argc > 3 ? fault(0) : total;
}
"""
# The noise of a bare gdb-multiarch against qemu's stub, none of which a
# user can act on.
NOISE = ("No executable has been specified", "in ?? ()", "No symbol table is loaded", "Terminated via GDBstub")


class Gdb(unittest.TestCase):
    def setUp(self):
        if not shutil.which("gdb-multiarch"):
            self.skipTest("gdb-multiarch is not installed")
        self.dir = tempfile.mkdtemp(prefix="tosk-gdb-")
        self.addCleanup(shutil.rmtree, self.dir)
        with open(os.path.join(self.dir, "sum.c"), "w") as f:
            f.write(SOURCE)

    def gdb(self, *args):
        p = subprocess.run([TOSKGDB, "--batch", *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
        for noise in NOISE:
            self.assertNotIn(noise, p.stdout)
        return p

    def build(self, name, *flags):
        subprocess.run([TOSKCC, "--arch", target.ARCH, *flags, "-o", f"{name}.exe", f"{name}.c"],
                       cwd=self.dir, check=True)

    def test_a_source_breakpoint_hits_and_the_status_passes_through(self):
        self.build("sum", "-g", "-O0")
        p = self.gdb("-ex", "break sum.c:8", "-ex", "continue", "-ex", "print total", "-ex", "print argv[2]",
                     "-ex", "bt", "-ex", "continue", "sum.exe", "a", "b c")
        self.assertIn("tosk-gdb: sum.exe loaded at 0x", p.stdout)
        self.assertRegex(p.stdout, r"Breakpoint 1, main \(argc=3, argv=0x[0-9a-f]+\) at sum.c:8")
        self.assertIn("$1 = 3\n", p.stdout)
        self.assertIn('$2 = 0x', p.stdout)
        self.assertIn('"b c"', p.stdout)
        # The backtrace ends at the guest's entry: no frame of the host that called it.
        self.assertRegex(p.stdout, r"#1 .* run_main \(.*\) at sdk/crt0.c:\d+\n(#\d+ .* at services/.*\n)?total 3")
        self.assertNotIn("runGuest", p.stdout)
        self.assertEqual(p.returncode, 3, p.stdout)

    def test_a_program_that_tinysh_loads_gets_its_symbols(self):
        with open(os.path.join(self.dir, "child.c"), "w") as f:
            f.write("#include <stdio.h>\nint main(int argc, char **argv)\n{\n    int words = argc - 1;\n"
                    "    printf(\"%d words\\n\", words);\n    return words;\n}\n")
        self.build("child", "-g", "-O0")
        # tinysh loads the same image twice at the same place: the second
        # load takes the first one's place, and the breakpoint hits again.
        with open(os.path.join(self.dir, "run.tsh"), "w") as f:
            f.write("child.exe a b\nchild.exe c\nexit 7\n")
        shutil.copy(os.path.join(target.BUILD, "samples", "tinysh.exe"), self.dir)
        p = self.gdb("-ex", "break child.c:5", "-ex", "continue", "-ex", "print words", "-ex", "continue",
                     "-ex", "print words", "-ex", "continue", "tinysh.exe", "run.tsh")
        self.assertIn("no tinysh.elf beside it", p.stdout)
        self.assertIn("tosk-gdb: child.exe loaded at 0x", p.stdout)
        self.assertRegex(p.stdout, r"Breakpoint 1, main \(argc=3, argv=0x[0-9a-f]+\) at child.c:5")
        self.assertIn("$1 = 2\n", p.stdout)
        self.assertIn("$2 = 1\n", p.stdout)
        self.assertIn("[child.exe returned 1]", p.stdout)
        self.assertEqual(p.returncode, 7, p.stdout)

    def test_run_and_start(self):
        self.build("sum", "-g", "-O0")
        cases = [
            # start stops at main; run after it starts again, with new arguments.
            (["start", "info args", "run x y"], r"Temporary breakpoint 1, main \(argc=2,.*total 3\n", 3),
            # run starts the guest where the host has loaded it.
            (["run"], r"total 1\n", 1),
        ]
        for commands, output, status in cases:
            with self.subTest(commands):
                p = self.gdb(*[a for c in commands for a in ("-ex", c)], "sum.exe", "a")
                self.assertRegex(p.stdout, f"(?s){output}")
                self.assertEqual(p.returncode, status, p.stdout)

    def test_after_a_fault_the_status_is_128_and_the_signal(self):
        self.build("sum", "-g", "-O0")
        for commands, status in [(["continue"], 128 + 11), (["continue", "continue", "continue"], 128 + 11)]:
            with self.subTest(commands):
                p = self.gdb(*[a for c in commands for a in ("-ex", c)], "sum.exe", "a", "b", "c")
                self.assertIn("Program received signal SIGSEGV", p.stdout)
                self.assertIn("in fault (p=0x0) at sum.c:2", p.stdout)
                self.assertEqual(p.returncode, status, p.stdout)

    def test_an_image_without_its_elf_file_is_named(self):
        shutil.copy(os.path.join(self.dir, "sum.c"), os.path.join(self.dir, "bare.c"))
        self.build("bare")
        p = self.gdb("-ex", "continue", "bare.exe")
        self.assertIn("tosk-gdb: bare.exe loaded at 0x", p.stdout)
        self.assertIn("no bare.elf beside it for its symbols (build it with tosk-cc -g)", p.stdout)
        self.assertEqual(p.returncode, 0)

    def test_usage(self):
        p = subprocess.run([TOSKGDB], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("no program named", p.stderr)
        p = subprocess.run([TOSKGDB, "--help"], stdout=subprocess.PIPE, text=True)
        self.assertEqual(p.returncode, 0)
        self.assertIn("usage: tosk-gdb", p.stdout)


if __name__ == "__main__":
    unittest.main()
