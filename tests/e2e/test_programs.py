"""Ordinary C programs of our own (tests/programs/) built unchanged with
tosk-cc and run under tosk-run, against the same source built natively on
the platform's C library: the same input must give the same output and
status. The native build runs in UTC, the guests' only time zone."""
import os
import shutil
import subprocess
import tempfile
import unittest

import target

PROGRAMS = os.path.join(target.ROOT, "tests", "programs")
RUN = os.path.join(target.BUILD, "tosk-run")
TOSKCC = os.path.join(target.ROOT, "sdk", "tosk-cc")


def program_inputs():
    """Each program with its input file: NAME.c and NAME.txt."""
    for name in sorted(os.listdir(PROGRAMS)):
        if name.endswith(".c"):
            yield name[:-2]


class Programs(unittest.TestCase):
    def setUp(self):
        if not shutil.which("gcc"):
            self.skipTest("no native gcc for the reference build")
        self.dir = tempfile.mkdtemp(prefix="tosk-programs-")
        self.addCleanup(shutil.rmtree, self.dir)

    def build(self, name):
        source = os.path.join(PROGRAMS, name + ".c")
        reference, guest = os.path.join(self.dir, name), os.path.join(self.dir, name + ".exe")
        subprocess.run(["gcc", "-O2", "-std=c11", "-Wall", "-Werror", "-o", reference, source, "-lm"], check=True)
        env = {k: v for k, v in os.environ.items() if k != "TOSK_ARCH"}
        subprocess.run([TOSKCC, "--arch", target.ARCH, "-O2", "-std=c11", "-Wall", "-Werror", "-o", guest,
                        source, "-lm"], check=True, env=env)
        return reference, guest

    def test_same_output_as_the_platforms_c_library(self):
        for name in program_inputs():
            with self.subTest(program=name):
                reference, guest = self.build(name)
                with open(os.path.join(PROGRAMS, name + ".txt"), "rb") as f:
                    data = f.read()
                want = subprocess.run([reference], input=data, stdout=subprocess.PIPE, timeout=60,
                                      env={"TZ": "UTC", "LC_ALL": "C"})
                got = subprocess.run(target.command(RUN, guest), input=data, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(got.stderr, b"")
                self.assertEqual(got.stdout.decode(), want.stdout.decode())
                self.assertEqual(got.returncode, want.returncode)


if __name__ == "__main__":
    unittest.main()
