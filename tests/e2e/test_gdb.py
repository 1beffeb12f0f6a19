"""tosk-gdb in batch mode, as a guest author drives it: a breakpoint set by
source line before the run hits in the guest's main, a local prints, the run
goes on to its end, and the guest's status is tosk-gdb's."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target

TOSKGDB = os.path.join(target.ROOT, "sdk", "tosk-gdb")
TOSKCC = os.path.join(target.ROOT, "sdk", "tosk-cc")
SOURCE = """#include <stdio.h>
int main(int argc, char **argv)
{
    int total = 0;
    for (int i = 0; i < argc; i++)
        total += i;
    printf("total %d\\n", total);
    return total;
}
"""


class Gdb(unittest.TestCase):
    def setUp(self):
        if not shutil.which("gdb-multiarch"):
            self.skipTest("gdb-multiarch is not installed")
        self.dir = tempfile.mkdtemp(prefix="tosk-gdb-")
        self.addCleanup(shutil.rmtree, self.dir)
        with open(os.path.join(self.dir, "sum.c"), "w") as f:
            f.write(SOURCE)

    def gdb(self, *args):
        return subprocess.run([TOSKGDB, "--batch", *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)

    def test_a_source_breakpoint_hits_and_the_status_passes_through(self):
        subprocess.run([TOSKCC, "--arch", target.ARCH, "-g", "-O0", "--keep-elf", "-o", "sum.exe", "sum.c"],
                       cwd=self.dir, check=True)
        p = self.gdb("-ex", "break sum.c:7", "-ex", "continue", "-ex", "print total", "-ex", "print argv[2]",
                     "-ex", "continue", "sum.exe", "a", "b c")
        self.assertIn("tosk-gdb: sum.exe loaded at 0x", p.stdout)
        self.assertRegex(p.stdout, r"Breakpoint 1, main \(argc=3, argv=0x[0-9a-f]+\) at sum.c:7")
        self.assertIn("$1 = 3\n", p.stdout)
        self.assertIn('$2 = 0x', p.stdout)
        self.assertIn('"b c"', p.stdout)
        self.assertIn("total 3\n", p.stdout)
        self.assertEqual(p.returncode, 3, p.stdout)

    def test_an_image_without_its_elf_file_is_named(self):
        subprocess.run([TOSKCC, "--arch", target.ARCH, "-o", "bare.exe", "sum.c"], cwd=self.dir, check=True)
        p = self.gdb("-ex", "continue", "bare.exe")
        self.assertIn("tosk-gdb: bare.exe loaded at 0x", p.stdout)
        self.assertIn("no bare.elf beside it for its symbols (build it with tosk-cc --keep-elf)", p.stdout)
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
